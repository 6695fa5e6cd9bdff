package wasm

import "encoding/binary"

// Failure is what the tool notes of its failure besides the message line, read from the record
// in the module's memory whose address the module exports as the global "schemastruct_failure":
// eight little-endian 32-bit words, the kind's address and size (size 0 when nothing was noted),
// the key's address and size, whether there is a key, and the offset (0xFFFFFFFF for none), line
// and column (0 for none) of the input byte the message points at.
type Failure struct {
	Kind   string // "syntax", "type", "null-entry", "no-schema", "too-large", "refused-name", "internal", "read", "open" or "write"
	Key    string // empty where the message quotes none
	Offset int    // -1 where the message points at no byte
	Line   int    // 1-based, 0 where it points at no byte
	Column int    // 1-based, in bytes
}

const (
	recordSize = 8 * 4
	noOffset   = 0xFFFFFFFF
)

// readFailure reads the record at address at from memory; nil when nothing was noted, or the
// record points outside memory.
func readFailure(memory []byte, at uint32) *Failure {
	read := func(at, size uint32) ([]byte, bool) {
		if uint64(at)+uint64(size) > uint64(len(memory)) {
			return nil, false
		}
		return memory[at : at+size], true
	}
	record, ok := read(at, recordSize)
	if !ok {
		return nil
	}
	word := func(i int) uint32 { return binary.LittleEndian.Uint32(record[4*i:]) }
	kind, ok := read(word(0), word(1))
	if !ok || len(kind) == 0 {
		return nil
	}
	f := &Failure{Kind: string(kind), Offset: -1, Line: int(word(6)), Column: int(word(7))}
	if word(4) != 0 {
		key, ok := read(word(2), word(3))
		if !ok {
			return nil
		}
		f.Key = string(key)
	}
	if word(5) != noOffset {
		f.Offset = int(word(5))
	}
	return f
}
