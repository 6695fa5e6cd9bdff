package wasm

import (
	"context"
	"strconv"

	"github.com/tetratelabs/wazero/experimental"
)

// memories gives each linear memory of one run a reservation (reserve, per system): the
// memory's largest size set aside in the address space when it is made, so that growing it
// copies and zeroes nothing. wazero's own memory is a Go slice grown by append, which copies the
// whole memory each time it grows and leaves the old copies to the garbage collector. The
// reserved pages are the system's, outside the Go heap, and only those written take memory.
type memories struct {
	made []experimental.LinearMemory
}

// withMemories returns ctx with the linear memories of the modules instantiated with it made
// by reservation, and the function to call once the run has ended, however it ended. On hosts
// with a 32-bit address space, where a module's 4 GiB cannot be set aside, or systems without a
// reserve, it returns ctx as it is and wazero's own memories are used.
func withMemories(ctx context.Context) (context.Context, func()) {
	if strconv.IntSize < 64 || !canReserve {
		return ctx, func() {}
	}
	m := &memories{}
	return experimental.WithMemoryAllocator(ctx, m), m.free
}

// Allocate implements experimental.MemoryAllocator. When the system refuses the reservation,
// the memory is a Go slice that grows as wazero's own does.
func (m *memories) Allocate(_, max uint64) experimental.LinearMemory {
	var memory experimental.LinearMemory
	if r, err := reserve(max); err == nil {
		memory = r
	} else {
		memory = &sliceMemory{}
	}
	m.made = append(m.made, memory)
	return keptToTheEnd{memory}
}

// keptToTheEnd is a memory that only free frees. wazero frees a memory when its instance closes,
// which the module's exit does, and the failure record in it is read after that.
type keptToTheEnd struct {
	experimental.LinearMemory
}

func (keptToTheEnd) Free() {}

// free frees every memory made, once the run has ended, however it ended; Free may be called
// twice.
func (m *memories) free() {
	for _, memory := range m.made {
		memory.Free()
	}
	m.made = nil
}

// sliceMemory is a linear memory in a Go slice, grown by append.
type sliceMemory struct {
	buf []byte
}

func (s *sliceMemory) Reallocate(size uint64) []byte {
	if size > uint64(len(s.buf)) {
		s.buf = append(s.buf, make([]byte, size-uint64(len(s.buf)))...)
	}
	return s.buf[:size]
}

func (s *sliceMemory) Free() { s.buf = nil }
