//go:build linux || darwin

package wasm

import "syscall"

func mprotect(b []byte, prot int) error { return syscall.Mprotect(b, prot) }
