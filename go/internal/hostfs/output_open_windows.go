package hostfs

import (
	"os"
	"syscall"
)

// longPath is where Go's own open starts writing paths in their \\?\ form, which CreateFile
// needs past 260 characters.
const longPath = 248

// openOutput opens the file the module writes as the native Windows build does: in place, shared
// with every other reader and writer, then cut to length zero where it asks for O_TRUNC. Only a
// file on disk is cut: a device such as NUL, or wine's view of /dev/full, has no length, and
// Go's own open refuses to truncate it. Go's open takes the other flags, and the long paths,
// which no device has.
func openOutput(path string, flag int) (*os.File, error) {
	if flag&os.O_CREATE == 0 || flag&(os.O_EXCL|os.O_APPEND) != 0 || len(path) >= longPath {
		return os.OpenFile(path, flag, createMode)
	}
	name, err := syscall.UTF16PtrFromString(path)
	if err != nil {
		return nil, &os.PathError{Op: "open", Path: path, Err: err}
	}
	access := uint32(syscall.GENERIC_WRITE)
	if flag&os.O_RDWR != 0 {
		access |= syscall.GENERIC_READ
	}
	const share = syscall.FILE_SHARE_READ | syscall.FILE_SHARE_WRITE | syscall.FILE_SHARE_DELETE
	h, err := syscall.CreateFile(name, access, share, nil, syscall.OPEN_ALWAYS,
		syscall.FILE_ATTRIBUTE_NORMAL, 0)
	if h == syscall.InvalidHandle {
		return nil, &os.PathError{Op: "open", Path: path, Err: err}
	}
	if flag&os.O_TRUNC != 0 {
		if kind, _ := syscall.GetFileType(h); kind == syscall.FILE_TYPE_DISK {
			if err := syscall.SetEndOfFile(h); err != nil {
				_ = syscall.CloseHandle(h) // the truncation's error is the one to report
				return nil, &os.PathError{Op: "open", Path: path, Err: err}
			}
		}
	}
	return os.NewFile(uintptr(h), path), nil
}
