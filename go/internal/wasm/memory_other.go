//go:build !(linux || darwin || freebsd || netbsd || dragonfly || windows)

package wasm

import "errors"

// canReserve is false: package syscall has no mprotect for this system (or no mmap), and the
// memory is a Go slice.
const canReserve = false

func reserve(uint64) ([]byte, error) { return nil, errors.New("no reservation on this system") }
func allow([]byte) error             { return nil }
func forbid([]byte) error            { return errors.New("no reservation on this system") }
func release([]byte)                 {}
