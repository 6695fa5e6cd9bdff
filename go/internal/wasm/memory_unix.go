//go:build unix

package wasm

import (
	"github.com/tetratelabs/wazero/experimental"
	"golang.org/x/sys/unix"
)

const canReserve = true

// unixMemory is a reservation made by mmap with no access, which mprotect opens to reading
// and writing as the memory grows: no system counts the reserved pages against its memory
// (MAP_NORESERVE is not on every system, and Linux ignores it when overcommit is off).
type unixMemory struct {
	all  []byte // the whole reservation; nil once freed
	open int    // bytes at the start of all that can be read and written
}

func reserve(max uint64) (experimental.LinearMemory, error) {
	all, err := unix.Mmap(-1, 0, int(max), unix.PROT_NONE, unix.MAP_PRIVATE|unix.MAP_ANON)
	if err != nil {
		return nil, err
	}
	adviseHugePages(all)
	return &unixMemory{all: all}, nil
}

// Reallocate implements experimental.LinearMemory; nil, which the module sees as a failed
// memory.grow, when size is beyond the reservation or the system refuses the pages.
func (m *unixMemory) Reallocate(size uint64) []byte {
	if size > uint64(len(m.all)) {
		return nil
	}
	if n := int(size); n > m.open {
		// Opened twice as far as asked, within the reservation: a module grows its memory
		// a few pages at a time, and pages opened but never written cost nothing.
		open := max(n, min(2*m.open, len(m.all)))
		if err := unix.Mprotect(m.all[m.open:open], unix.PROT_READ|unix.PROT_WRITE); err != nil {
			return nil
		}
		m.open = open
	}
	return m.all[:size:size]
}

// Free implements experimental.LinearMemory.
func (m *unixMemory) Free() {
	if m.all != nil {
		_ = unix.Munmap(m.all)
		m.all = nil
	}
}
