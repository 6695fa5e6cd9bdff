//go:build !unix && !windows

package hostfs

import "syscall"

// systemErrno knows no error number of this system: every failure is EIO.
func systemErrno(syscall.Errno) (Errno, bool) { return 0, false }
