package wasm

import (
	"unsafe"

	"github.com/tetratelabs/wazero/experimental"
	"golang.org/x/sys/windows"
)

const canReserve = true

// windowsMemory is a reservation made by VirtualAlloc with MEM_RESERVE, whose pages are
// committed as the memory grows: reserved pages count against neither memory nor the page file.
type windowsMemory struct {
	all       []byte // the whole reservation; nil once freed
	committed int    // bytes at the start of all that are committed
}

func reserve(max uint64) (experimental.LinearMemory, error) {
	address, err := windows.VirtualAlloc(0, uintptr(max), windows.MEM_RESERVE, windows.PAGE_NOACCESS)
	if err != nil {
		return nil, err
	}
	// The reservation is outside the Go heap and never moves.
	all := unsafe.Slice(*(**byte)(unsafe.Pointer(&address)), max)
	return &windowsMemory{all: all}, nil
}

// Reallocate implements experimental.LinearMemory; nil, which the module sees as a failed
// memory.grow, when size is beyond the reservation or the system refuses to commit the pages.
func (m *windowsMemory) Reallocate(size uint64) []byte {
	if size > uint64(len(m.all)) {
		return nil
	}
	if n := int(size); n > m.committed {
		// Committed twice as far as asked, within the reservation: a module grows its memory
		// a few pages at a time, and committed pages take memory only once written.
		commit := max(n, min(2*m.committed, len(m.all)))
		start := uintptr(unsafe.Pointer(unsafe.SliceData(m.all))) + uintptr(m.committed)
		if _, err := windows.VirtualAlloc(start, uintptr(commit-m.committed), windows.MEM_COMMIT, windows.PAGE_READWRITE); err != nil {
			return nil
		}
		m.committed = commit
	}
	return m.all[:size:size]
}

// Free implements experimental.LinearMemory.
func (m *windowsMemory) Free() {
	if m.all != nil {
		_ = windows.VirtualFree(uintptr(unsafe.Pointer(unsafe.SliceData(m.all))), 0, windows.MEM_RELEASE)
		m.all = nil
	}
}
