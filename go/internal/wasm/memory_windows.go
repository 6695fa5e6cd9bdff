package wasm

import (
	"syscall"
	"unsafe"
)

const canReserve = true

// kernel32's memory functions, which package syscall does not wrap.
var (
	kernel32       = syscall.NewLazyDLL("kernel32.dll")
	virtualAlloc   = kernel32.NewProc("VirtualAlloc")
	virtualProtect = kernel32.NewProc("VirtualProtect")
	virtualFree    = kernel32.NewProc("VirtualFree")
)

const (
	memCommit     = 0x1000
	memReserve    = 0x2000
	memRelease    = 0x8000
	pageNoAccess  = 0x01
	pageReadWrite = 0x04
)

// reserve reserves size bytes with MEM_RESERVE, whose pages allow commits as the memory grows:
// reserved pages count against neither memory nor the page file.
func reserve(size uint64) ([]byte, error) {
	address, _, err := virtualAlloc.Call(0, uintptr(size), memReserve, pageNoAccess)
	if address == 0 {
		return nil, err
	}
	// The reservation is outside the Go heap and never moves.
	return unsafe.Slice(*(**byte)(unsafe.Pointer(&address)), size), nil
}

func start(b []byte) uintptr { return uintptr(unsafe.Pointer(unsafe.SliceData(b))) }

// allow commits b, whose pages take memory only once written.
func allow(b []byte) error {
	if address, _, err := virtualAlloc.Call(start(b), uintptr(len(b)), memCommit, pageReadWrite); address == 0 {
		return err
	}
	return nil
}

// forbid makes the committed pages of b inaccessible.
func forbid(b []byte) error {
	var old uint32
	if ok, _, err := virtualProtect.Call(start(b), uintptr(len(b)), pageNoAccess, uintptr(unsafe.Pointer(&old))); ok == 0 {
		return err
	}
	return nil
}

func release(b []byte) { _, _, _ = virtualFree.Call(start(b), 0, memRelease) }
