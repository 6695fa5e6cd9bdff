package hostfs

import (
	"errors"
	"io"
	"io/fs"
)

// ErrnoOf is the WASI number of the host's error behind err: the system's own number where
// err holds one (systemErrno, per system: EIO for a number with no WASI name), so that the module words it as the native tool does
// ("broken pipe", "no space left on device"), and EIO for an error the system did not give.
func ErrnoOf(err error) Errno {
	if err == nil || errors.Is(err, io.EOF) {
		return 0
	}
	if errno, ok := systemErrno(err); ok {
		return errno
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
