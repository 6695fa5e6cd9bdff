// Choosing the instruction set: the fastest path this processor runs, unless a test or a
// benchmark has chosen another.
#include "json/index_paths.h"

#include <atomic>

namespace json {
namespace {

bool processorHas(IndexPath path) {
#if defined(__x86_64__) || defined(__i386__)
  if (path == IndexPath::AVX2) {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
  }
#endif
  (void)path;
  return true;
}

// The portable word path last: it is taken only by builds with no vector path (wasm32 without
// SIMD128), where it beats the byte-by-byte one.
IndexPath fastestPath() {
  for (IndexPath path :
       {IndexPath::AVX2, IndexPath::NEON, IndexPath::SIMD128, IndexPath::SSE2, IndexPath::SWAR}) {
    if (indexPathAvailable(path)) return path;
  }
  return IndexPath::Scalar;
}

std::atomic<int> gSelected{-1};

}  // namespace

IndexBlocksFunction indexBlocksOf(IndexPath path) {
  switch (path) {
    case IndexPath::Scalar:
      return kIndexBlocksScalar;
    case IndexPath::SSE2:
      return kIndexBlocksSSE2;
    case IndexPath::AVX2:
      return kIndexBlocksAVX2;
    case IndexPath::NEON:
      return kIndexBlocksNEON;
    case IndexPath::SIMD128:
      return kIndexBlocksSIMD128;
    case IndexPath::SWAR:
      return kIndexBlocksSWAR;
  }
  return nullptr;
}

std::string_view indexPathName(IndexPath path) {
  switch (path) {
    case IndexPath::Scalar:
      return "scalar";
    case IndexPath::SSE2:
      return "sse2";
    case IndexPath::AVX2:
      return "avx2";
    case IndexPath::NEON:
      return "neon";
    case IndexPath::SIMD128:
      return "simd128";
    case IndexPath::SWAR:
      return "swar";
  }
  return {};
}

bool indexPathAvailable(IndexPath path) {
  return indexBlocksOf(path) != nullptr && processorHas(path);
}

bool selectIndexPath(IndexPath path) {
  if (!indexPathAvailable(path)) return false;
  gSelected.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

IndexPath selectedIndexPath() {
  int selected = gSelected.load(std::memory_order_relaxed);
  if (selected < 0) {
    selected = static_cast<int>(fastestPath());
    gSelected.store(selected, std::memory_order_relaxed);
  }
  return static_cast<IndexPath>(selected);
}

}  // namespace json
