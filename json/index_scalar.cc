// The structural index without vector instructions: the portable path, which every build has
// and which the tests hold the others to.
#include "json/index_block.h"
#include "json/index_paths.h"

namespace json {
namespace {

void indexBlocksScalar(const char* p, std::size_t blocks, IndexCarry& carry, IndexOutput& out) {
  indexBlocks<ScalarIsa>(p, blocks, carry, out);
}

}  // namespace

const IndexBlocksFunction kIndexBlocksScalar = indexBlocksScalar;

}  // namespace json
