package wasm

import (
	"runtime/debug"
	"strconv"
	"testing"
)

// reserved is whether this host reserves memories; false leaves them Go slices.
func reserved() bool { return strconv.IntSize == 64 && canReserve }

// TestMemoryGrows grows a memory as a module does, a page or many at a time, and checks that
// what was written stays where it was, the new bytes are zero, and a size beyond the limit fails
// without harm.
func TestMemoryGrows(t *testing.T) {
	const limit = 64
	m := newMemory(17, limit)
	defer m.free()
	if reserved() && m.all == nil {
		t.Fatal("no reservation on a host that makes them")
	}
	var last []byte
	for _, pages := range []int64{0, 1, 1, 21, 23, 1} {
		if old := m.Grow(pages, limit); old != int64(len(last)/pageSize) && len(last) > 0 {
			t.Fatalf("grow by %d: old size %d pages, want %d", pages, old, len(last)/pageSize)
		}
		buf := *m.Slice()
		for i := range last {
			if buf[i] != last[i] {
				t.Fatalf("grow by %d: byte %d is %d, was %d", pages, i, buf[i], last[i])
			}
		}
		for i := len(last); i < len(buf); i++ {
			if buf[i] != 0 {
				t.Fatalf("grow by %d: new byte %d is %d", pages, i, buf[i])
			}
		}
		// Written at both ends of the new pages: each must be readable and writable.
		if len(buf) > len(last) {
			buf[len(last)] = byte(pages)
			buf[len(buf)-1] = byte(pages)
		}
		last = append(last[:0:0], buf...)
	}
	if old := m.Grow(1, limit); old != -1 {
		t.Fatalf("beyond the limit: old size %d, want -1", old)
	}
	if got := len(*m.Slice()); got != limit*pageSize || (*m.Slice())[got-1] != 1 {
		t.Fatal("a failed grow lost the memory")
	}
	m.free()
	m.free() // the second does nothing
}

// TestStopFaults: after stop, an access to the memory panics on a goroutine that asked for
// panics on faults, which is how a run is stopped; and finish no longer reads it.
func TestStopFaults(t *testing.T) {
	if !reserved() {
		t.Skip("no reservation on this host: a run cannot be stopped")
	}
	m := newMemory(17, 64)
	defer m.free()
	buf := *m.Slice()
	buf[0] = 1
	if !m.stop() {
		t.Fatal("stop failed")
	}
	done := make(chan any)
	go func() {
		debug.SetPanicOnFault(true)
		defer func() { done <- recover() }()
		buf[1] = buf[0]
	}()
	if v := <-done; v == nil {
		t.Fatal("an access after stop did not fault")
	}
	m.finish(func([]byte) { t.Error("finish read a stopped memory") })
}
