// Benchmark documents: realistic schema collections and adversarial shapes, deterministic per seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace schemastruct::bench {

// The shape of a realistic document: many definitions that refer to each other.
struct RealisticOptions {
  std::size_t TargetBytes = 1000000;  // the document ends with the first definition past this
  std::size_t Definitions = 0;        // > 0: exactly this many definitions, whatever the size
  std::uint64_t Seed = 1;
  bool Minified = false;  // no whitespace at all; otherwise indented by two spaces per level
  int ChainDepth = 0;     // > 0: each definition also nests an object chain this deep
  // Schema objects (JSON text) that are mixed in among the made definitions; may be empty.
  const std::vector<std::string>* Material = nullptr;
};

// One document whose "definitions" hold generated schemas of real-looking shape; `definitions`,
// when given, receives how many it holds. The random choices do not depend on Minified, so the
// same seed and count give the same content in both layouts.
std::string makeRealisticDocument(const RealisticOptions& options,
                                  std::size_t* definitions = nullptr);

// {"$schema":"x","a":[[...]]} with `depth` nested arrays inside the unknown member.
std::string makeNestedArrays(std::size_t depth);

// A root with `count` sibling properties.
std::string makeSiblingProperties(std::size_t count);

// One object nested `depth` deep through "properties".
std::string makeDeepProperties(std::size_t depth);

// One string of about `bytes` bytes of escapes and non-ASCII text, as the root's "description"
// or, when `asKey`, as a property name (then only escapes that keep the name fit for a Go field).
std::string makeEscapedString(std::size_t bytes, std::uint64_t seed, bool asKey);

// About `keys` member names spelled in mixed case: keywords, long-s variants and unknown keys.
std::string makeMixedCaseKeys(std::size_t keys, std::uint64_t seed);

}  // namespace schemastruct::bench
