package wasm

import (
	"encoding/binary"

	"github.com/tetratelabs/wazero/api"
)

// Failure is what the tool notes of its failure besides the message line, read from the record
// in the module's memory whose address the module exports as the global "schemastruct_failure":
// eight little-endian 32-bit words, the kind's address and size (size 0 when nothing was noted),
// the key's address and size, whether there is a key, and the offset (0xFFFFFFFF for none), line
// and column (0 for none) of the input byte the message points at.
type Failure struct {
	Kind   string // "syntax", "type", "null-entry", "no-schema", "too-large", "refused-name", "internal", "read", "open" or "write"
	Key    string
	HasKey bool
	Offset int // -1 where the message points at no byte
	Line   int // 1-based, 0 where it points at no byte
	Column int // 1-based, in bytes
}

const (
	failureExport = "schemastruct_failure"
	recordSize    = 8 * 4
	noOffset      = 0xFFFFFFFF
)

// failureRecord is the record's address; false for a module without one.
func failureRecord(mod api.Module) (uint32, bool) {
	g := mod.ExportedGlobal(failureExport)
	if g == nil || g.Type() != api.ValueTypeI32 {
		return 0, false
	}
	return api.DecodeU32(g.Get()), true
}

// readFailure reads the record at address at from memory; nil when nothing was noted, or the
// record points outside memory.
func readFailure(memory api.Memory, at uint32) *Failure {
	if memory == nil {
		return nil
	}
	record, ok := memory.Read(at, recordSize)
	if !ok {
		return nil
	}
	word := func(i int) uint32 { return binary.LittleEndian.Uint32(record[4*i:]) }
	kind, ok := memory.Read(word(0), word(1))
	if !ok || len(kind) == 0 {
		return nil
	}
	f := &Failure{Kind: string(kind), Offset: -1, Line: int(word(6)), Column: int(word(7))}
	if word(4) != 0 {
		key, ok := memory.Read(word(2), word(3))
		if !ok {
			return nil
		}
		f.Key, f.HasKey = string(key), true
	}
	if word(5) != noOffset {
		f.Offset = int(word(5))
	}
	return f
}
