//go:build linux || darwin || freebsd || netbsd || dragonfly

package wasm

import "syscall"

const canReserve = true

// reserve maps size bytes with no access, which mprotect opens as the memory grows: no system
// counts such pages against its memory (MAP_NORESERVE is not on every system, and Linux ignores
// it when overcommit is off).
func reserve(size uint64) ([]byte, error) {
	all, err := syscall.Mmap(-1, 0, int(size), syscall.PROT_NONE, syscall.MAP_PRIVATE|syscall.MAP_ANON)
	if err != nil {
		return nil, err
	}
	adviseHugePages(all)
	return all, nil
}

func allow(b []byte) error  { return mprotect(b, syscall.PROT_READ|syscall.PROT_WRITE) }
func forbid(b []byte) error { return mprotect(b, syscall.PROT_NONE) }
func release(b []byte)      { _ = syscall.Munmap(b) }
