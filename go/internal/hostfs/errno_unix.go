//go:build unix

package hostfs

import (
	"errors"
	"syscall"
)

// wasiNumbers are the WASI numbers of the errors that file operations and writes meet, by the
// host's number; the module words them with the tool's own table. Where two names share a
// number (AIX), the first entry answers.
var wasiNumbers = []struct {
	host syscall.Errno
	wasi Errno
}{
	{syscall.E2BIG, 1},
	{syscall.EACCES, 2},
	{syscall.EAGAIN, 6},
	{syscall.EBADF, 8},
	{syscall.EBUSY, 10},
	{syscall.ECONNRESET, 15},
	{syscall.EDEADLK, 16},
	{syscall.EDQUOT, 19},
	{syscall.EEXIST, 20},
	{syscall.EFAULT, 21},
	{syscall.EFBIG, 22},
	{syscall.EINTR, 27},
	{syscall.EINVAL, 28},
	{syscall.EIO, 29},
	{syscall.EISDIR, 31},
	{syscall.ELOOP, 32},
	{syscall.EMFILE, 33},
	{syscall.EMLINK, 34},
	{syscall.ENAMETOOLONG, 37},
	{syscall.ENFILE, 41},
	{syscall.ENOBUFS, 42},
	{syscall.ENODEV, 43},
	{syscall.ENOENT, 44},
	{syscall.ENOLCK, 46},
	{syscall.ENOMEM, 48},
	{syscall.ENOSPC, 51},
	{syscall.ENOSYS, 52},
	{syscall.ENOTCONN, 53},
	{syscall.ENOTDIR, 54},
	{syscall.ENOTEMPTY, 55},
	{syscall.ENOTSOCK, 57},
	{syscall.ENOTSUP, 58},
	{syscall.ENOTTY, 59},
	{syscall.ENXIO, 60},
	{syscall.EOVERFLOW, 61},
	{syscall.EPERM, 63},
	{syscall.EPIPE, 64},
	{syscall.ERANGE, 68},
	{syscall.EROFS, 69},
	{syscall.ESPIPE, 70},
	{syscall.ESTALE, 72},
	{syscall.ETIMEDOUT, 73},
	{syscall.ETXTBSY, 74},
	{syscall.EXDEV, 75},
}

func systemErrno(err error) (Errno, bool) {
	var number syscall.Errno
	if !errors.As(err, &number) {
		return 0, false
	}
	for _, n := range wasiNumbers {
		if n.host == number {
			return n.wasi, true
		}
	}
	return EIO, true
}
