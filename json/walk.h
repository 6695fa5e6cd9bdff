// The walk: one pass over the structural index that checks the JSON grammar and tells a handler
// each token it meets, kept records and values that are read past alike. Open containers are kept
// one bit each on a stack of its own, so no nesting depth can exhaust the call stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "json/char_class.h"
#include "json/grammar.h"
#include "json/structural_index.h"

namespace json {

// A number or one of the three literals, checked whole.
enum class ScalarKind : std::uint8_t { Null, True, False, Number };

// The containers open around the walk, one bit each: set for an object. The first 64 levels
// take no allocation, so a value read past costs none; the top one's bit is kept apart, since the
// walk asks for it after every value.
class OpenContainers {
 public:
  bool empty() const { return depth_ == 0; }
  bool topIsObject() const { return topIsObject_; }
  [[gnu::always_inline]] void push(bool object) {
    if (depth_ >= 64) [[unlikely]] {
      pushDeep(object);
    } else {
      const std::uint64_t bit = std::uint64_t{1} << depth_;
      low_ = object ? low_ | bit : low_ & ~bit;
    }
    ++depth_;
    topIsObject_ = object;
  }
  void pop() {
    --depth_;
    if (depth_ == 0) return;
    const std::size_t top = depth_ - 1;
    topIsObject_ = ((top < 64 ? low_ : deep_[top / 64 - 1]) >> (top % 64)) & 1;
  }

 private:
  void pushDeep(bool object) {
    if (depth_ / 64 > deep_.size()) deep_.push_back(0);
    std::uint64_t& word = deep_[depth_ / 64 - 1];
    const std::uint64_t bit = std::uint64_t{1} << (depth_ % 64);
    word = object ? word | bit : word & ~bit;
  }

  std::uint64_t low_ = 0;
  std::vector<std::uint64_t> deep_;  // levels from 64 on
  std::size_t depth_ = 0;
  bool topIsObject_ = false;
};

// The kind of the number or literal that begins at `at`, when it takes every byte up to the next
// blank, quote or structural character; false when it is malformed.
inline bool scalarAt(const char* at, const char* end, ScalarKind& kind) {
  TokenStop stop;
  switch (*at) {
    case 't':
      kind = ScalarKind::True;
      stop = literalStop(at, end, "true");
      break;
    case 'f':
      kind = ScalarKind::False;
      stop = literalStop(at, end, "false");
      break;
    case 'n':
      kind = ScalarKind::Null;
      stop = literalStop(at, end, "null");
      break;
    default:
      if (*at != '-' && !isDigit(*at)) return false;
      kind = ScalarKind::Number;
      stop = numberStop(at, end);
  }
  return stop.Whole && (stop.At == end || kScalarEnd[byteOf(*stop.At)]);
}

// Walks the value whose first token is `at`, calling on `handler`:
//   objectBegin(at) and arrayBegin(at) with the pointer to the bracket, which return whether the
//   handler takes the container's tokens (a container it does not take is read past, checked all
//   the same, and its end is not told); key(open, close); objectEnd(); arrayEnd();
//   string(open, close) with the pointers to the two quotes; and scalar(at, kind).
// A key or string call comes right after its closing quote was handed out, so the handler may ask
// the index about its contents. Returns false at the first token the grammar does not allow there;
// what follows the value is for the caller to check.
//
// The positions are labels, one for each place in the grammar, as in simdjson's walk: each place
// tells the next token's kind at a branch of its own, whose history the processor learns apart
// from the others.
template <class Handler>
bool walkValue(StructuralIndex& index, const char* end, const char* at, Handler& handler);

// Takes every container and keeps nothing: the walk of a value read past.
struct ReadPast {
  bool objectBegin(const char*) { return true; }
  bool arrayBegin(const char*) { return true; }
  void objectEnd() {}
  void arrayEnd() {}
  void key(const char*, const char*) {}
  void string(const char*, const char*) {}
  void scalar(const char*, ScalarKind) {}
};

// A string or a number or literal at `at`, told to the handler; false when it is malformed.
// Inlined at each place of the walk, so that each keeps its own branches.
template <class Handler>
[[gnu::always_inline]] inline bool leafValue(StructuralIndex& index,
                                             StructuralIndex::Cursor& cursor, const char* end,
                                             const char* at, Handler& handler) {
  if (*at == '"') {
    const char* close = index.next(cursor);
    if (*close != '"') return false;
    handler.string(at, close);
    return true;
  }
  ScalarKind kind;
  if (!scalarAt(at, end, kind)) return false;
  handler.scalar(at, kind);
  return true;
}

template <class Handler>
[[gnu::always_inline]] inline bool walkWith(StructuralIndex& index, StructuralIndex::Cursor& cursor,
                                            const char* end, const char* at, Handler& handler);

// Walks past a value that the handler does not take, from `cursor`, and returns the cursor after
// it, or one whose At is null when the value is malformed. The cursor comes and goes by value, in
// registers: through memory, its two halves stored apart and loaded as one would stall.
[[gnu::noinline]] inline StructuralIndex::Cursor readPast(StructuralIndex& index,
                                                          StructuralIndex::Cursor cursor,
                                                          const char* end, const char* at) {
  ReadPast past;
  if (!walkWith(index, cursor, end, at, past)) return {nullptr, nullptr};
  return cursor;
}

template <class Handler>
bool walkValue(StructuralIndex& index, const char* end, const char* at, Handler& handler) {
  StructuralIndex::Cursor cursor = index.cursor();
  const bool ok = walkWith(index, cursor, end, at, handler);
  index.setCursor(cursor);
  return ok;
}

template <class Handler>
[[gnu::always_inline]] inline bool walkWith(StructuralIndex& index, StructuralIndex::Cursor& cursor,
                                            const char* end, const char* at, Handler& handler) {
  OpenContainers open;
  switch (*at) {
    case '{':
      goto object_begin;
    case '[':
      goto array_begin;
    default:
      return leafValue(index, cursor, end, at, handler);
  }

object_begin:  // at '{': a key or '}' follows
  if (!handler.objectBegin(at)) {
    cursor = readPast(index, cursor, end, at);
    if (cursor.At == nullptr) return false;
    goto value_end;
  }
  open.push(true);
  at = index.next(cursor);
  if (*at == '}') {
    handler.objectEnd();
    goto scope_end;
  }

object_key:  // at a member's key: its ':' and value follow
  if (*at != '"') return false;
  {
    const char* close = index.next(cursor);  // scoped: the labels below are reached past it
    if (*close != '"') return false;
    handler.key(at, close);
  }
  if (*index.next(cursor) != ':') return false;
  at = index.next(cursor);
  switch (*at) {
    case '{':
      goto object_begin;
    case '[':
      goto array_begin;
    default:
      if (!leafValue(index, cursor, end, at, handler)) return false;
  }

object_next:  // after a member's value: ',' or '}'
  at = index.next(cursor);
  if (*at == ',') {
    at = index.next(cursor);
    goto object_key;
  }
  if (*at != '}') return false;
  handler.objectEnd();

scope_end:  // a container has closed
  open.pop();

value_end:  // a value is whole: the container around it goes on, or the walk is done
  if (open.empty()) return true;
  if (open.topIsObject()) goto object_next;
  goto array_next;

array_begin:  // at '[': a value or ']' follows
  if (!handler.arrayBegin(at)) {
    cursor = readPast(index, cursor, end, at);
    if (cursor.At == nullptr) return false;
    goto value_end;
  }
  open.push(false);
  at = index.next(cursor);
  if (*at == ']') {
    handler.arrayEnd();
    goto scope_end;
  }

array_value:  // at an element
  switch (*at) {
    case '{':
      goto object_begin;
    case '[':
      goto array_begin;
    default:
      if (!leafValue(index, cursor, end, at, handler)) return false;
  }

array_next:  // after an element: ',' or ']'
  at = index.next(cursor);
  if (*at == ',') {
    at = index.next(cursor);
    goto array_value;
  }
  if (*at != ']') return false;
  handler.arrayEnd();
  goto scope_end;
}

}  // namespace json
