package hostfs

import (
	"errors"
	"io"
	"io/fs"
	"syscall"
)

// ErrnoOf is the WASI number of the host's error behind err: the system's own number where
// there is one (systemErrno, per system), so that the module words it as the native tool does
// ("broken pipe", "no space left on device"), and EIO for an error the system did not give.
func ErrnoOf(err error) Errno {
	if err == nil || errors.Is(err, io.EOF) {
		return 0
	}
	var number syscall.Errno
	if errors.As(err, &number) {
		if errno, ok := systemErrno(number); ok {
			return errno
		}
		return EIO
	}
	switch {
	case errors.Is(err, fs.ErrInvalid):
		return EINVAL
	case errors.Is(err, fs.ErrPermission):
		return EPERM
	case errors.Is(err, fs.ErrExist):
		return EEXIST
	case errors.Is(err, fs.ErrNotExist):
		return ENOENT
	case errors.Is(err, fs.ErrClosed):
		return EBADF
	}
	return EIO
}
