package wasm

import (
	"strconv"
	"sync"
)

// The module's memory, which it imports: 17 pages at least (1 MiB of stack and the data), and at
// most the 4 GiB the module declares.
const (
	pageSize = 1 << 16
	minPages = 17
	maxPages = 65536
)

// memory is the module's linear memory (wasm2go's Memory: Slice and Grow). Where the system can
// reserve (reserve, per system), it is the memory's largest size set aside in the address space
// when it is made, opened to reading and writing as the memory grows, so that growing copies and
// zeroes nothing; the reserved pages are the system's, outside the Go heap, and only those
// written take memory. Elsewhere, and on hosts with a 32-bit address space, where 4 GiB cannot be
// set aside, or when the system refuses, it is a Go slice grown by append.
type memory struct {
	buf  []byte // what the module sees
	all  []byte // the whole reservation; nil without one, or once freed
	open int    // bytes at the start of all that can be read and written

	mu      sync.Mutex
	stopped bool // made inaccessible by stop
	ended   bool // the run is over: stop has nothing to do
}

func newMemory(first, limit int64) *memory {
	m := &memory{}
	if strconv.IntSize == 64 && canReserve {
		if all, err := reserve(uint64(limit) * pageSize); err == nil {
			m.all = all
		}
	}
	if m.Grow(first, limit) < 0 {
		panic("wasm: the system refused the module's first pages")
	}
	return m
}

// Slice implements wasm2go's Memory: the module reads the slice anew after each grow.
func (m *memory) Slice() *[]byte { return &m.buf }

// Grow implements memory.grow: the old size in pages, or -1. It takes the lock that stop takes,
// so that no page is opened once the memory is stopped.
func (m *memory) Grow(delta, limit int64) int64 {
	m.mu.Lock()
	defer m.mu.Unlock()
	old := int64(len(m.buf) / pageSize)
	if delta < 0 || old+delta > limit || m.stopped {
		return -1
	}
	size := int((old + delta) * pageSize)
	if m.all == nil {
		m.buf = append(m.buf, make([]byte, size-len(m.buf))...)
		return old
	}
	if size > len(m.all) {
		return -1
	}
	if size > m.open {
		// Opened twice as far as asked, within the reservation: a module grows its memory a few
		// pages at a time, and pages opened but never written cost nothing.
		open := max(size, min(2*m.open, len(m.all)))
		if allow(m.all[m.open:open]) != nil {
			return -1
		}
		m.open = open
	}
	m.buf = m.all[:size:size]
	return old
}

// finish ends the run's use of the memory, after calling read with it unless stop came first.
func (m *memory) finish(read func([]byte)) {
	m.mu.Lock()
	defer m.mu.Unlock()
	if !m.stopped && read != nil {
		read(m.buf)
	}
	m.ended = true
}

// stop makes the reservation inaccessible, so that the module's next access faults; false
// without a reservation, where the run cannot be stopped.
func (m *memory) stop() bool {
	m.mu.Lock()
	defer m.mu.Unlock()
	if m.all == nil {
		return false
	}
	if !m.ended && !m.stopped {
		// Only the opened pages: Windows refuses to protect reserved pages that hold no memory.
		if forbid(m.all[:m.open]) != nil {
			return false
		}
		m.stopped = true
	}
	return true
}

// free releases the reservation, once the run has ended; a second call does nothing.
func (m *memory) free() {
	m.mu.Lock()
	defer m.mu.Unlock()
	if m.all != nil {
		release(m.all)
		m.all, m.buf = nil, nil
	}
}
