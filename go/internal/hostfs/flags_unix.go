//go:build unix

package hostfs

import "syscall"

const (
	noFollow  = syscall.O_NOFOLLOW
	directory = syscall.O_DIRECTORY
)
