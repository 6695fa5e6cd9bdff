//go:build !unix && !windows

package hostfs

// systemErrno knows no error number of this system: every failure but those of package io/fs is
// EIO.
func systemErrno(error) (Errno, bool) { return 0, false }
