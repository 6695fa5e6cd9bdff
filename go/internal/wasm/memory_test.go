package wasm

import (
	"strconv"
	"testing"
)

// TestReservationGrows grows a reservation as a module grows its memory, a page or many at a
// time, and checks that what was written stays where it was, the new bytes are zero, and a size
// beyond the reservation fails without harm.
func TestReservationGrows(t *testing.T) {
	if strconv.IntSize < 64 || !canReserve {
		t.Skip("no reservation on this host: wazero's own memories are used")
	}
	const page = 65536
	const reserved = 64 * page
	memory, err := reserve(reserved)
	if err != nil {
		t.Fatal(err)
	}
	defer memory.Free()
	var last []byte
	for _, pages := range []uint64{17, 17, 18, 19, 40, 63, 64} {
		buf := memory.Reallocate(pages * page)
		if uint64(len(buf)) != pages*page {
			t.Fatalf("%d pages: %d bytes", pages, len(buf))
		}
		for i := range last {
			if buf[i] != last[i] {
				t.Fatalf("%d pages: byte %d is %d, was %d", pages, i, buf[i], last[i])
			}
		}
		for i := len(last); i < len(buf); i++ {
			if buf[i] != 0 {
				t.Fatalf("%d pages: new byte %d is %d", pages, i, buf[i])
			}
		}
		// Written at both ends of the new pages: each must be readable and writable.
		if len(buf) > len(last) {
			buf[len(last)] = byte(pages)
			buf[len(buf)-1] = byte(pages)
		}
		last = append(last[:0:0], buf...)
	}
	if buf := memory.Reallocate(reserved + page); buf != nil {
		t.Fatalf("beyond the reservation: %d bytes", len(buf))
	}
	if buf := memory.Reallocate(reserved); len(buf) != reserved || buf[reserved-1] != 64 {
		t.Fatal("a failed grow lost the memory")
	}
	memory.Free()
	memory.Free() // the runtime frees it and so does Run: the second does nothing
}

// TestMemoriesFreed checks that the memories of a run are freed when it ends, whether or not the
// runtime freed them first.
func TestMemoriesFreed(t *testing.T) {
	m := &memories{}
	a := m.Allocate(0, 4*65536)
	b := m.Allocate(0, 4*65536)
	a.Reallocate(65536)[0] = 1
	b.Reallocate(2 * 65536)[0] = 1
	a.Free()
	m.free()
	if len(m.made) != 0 {
		t.Fatalf("%d memories left", len(m.made))
	}
}
