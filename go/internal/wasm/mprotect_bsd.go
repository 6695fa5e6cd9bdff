//go:build freebsd || netbsd || dragonfly

package wasm

import (
	"syscall"
	"unsafe"
)

// mprotect is the system call itself: package syscall wraps it only for Linux and macOS.
func mprotect(b []byte, prot int) error {
	_, _, errno := syscall.Syscall(syscall.SYS_MPROTECT, uintptr(unsafe.Pointer(unsafe.SliceData(b))), uintptr(len(b)), uintptr(prot))
	if errno != 0 {
		return errno
	}
	return nil
}
