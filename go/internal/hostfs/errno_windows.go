package hostfs

import (
	"errors"
	"syscall"
)

// wasiNumbers are the WASI numbers of the Windows errors that wazero has no number for, or gives
// as EIO, as the native Windows build words them.
var wasiNumbers = map[syscall.Errno]uint32{
	4:    33, // ERROR_TOO_MANY_OPEN_FILES: EMFILE
	8:    48, // ERROR_NOT_ENOUGH_MEMORY: ENOMEM
	14:   48, // ERROR_OUTOFMEMORY: ENOMEM
	17:   75, // ERROR_NOT_SAME_DEVICE: EXDEV
	32:   10, // ERROR_SHARING_VIOLATION: EBUSY
	39:   51, // ERROR_HANDLE_DISK_FULL: ENOSPC
	109:  64, // ERROR_BROKEN_PIPE: EPIPE
	112:  51, // ERROR_DISK_FULL: ENOSPC
	170:  10, // ERROR_BUSY: EBUSY
	206:  37, // ERROR_FILENAME_EXCED_RANGE: ENAMETOOLONG
	232:  64, // ERROR_NO_DATA: EPIPE
	233:  64, // ERROR_PIPE_NOT_CONNECTED: EPIPE
	681:  32, // ERROR_STOPPED_ON_SYMLINK: ELOOP (wazero: EIO)
	1167: 60, // ERROR_DEVICE_NOT_CONNECTED: ENXIO
	1295: 19, // ERROR_DISK_QUOTA_EXCEEDED: EDQUOT
	1921: 32, // ERROR_CANT_RESOLVE_FILENAME, a symbolic link loop: ELOOP (wazero: EIO)
}

// wasiNumberOf is the WASI number of the system error behind err.
func wasiNumberOf(err error) (uint32, bool) {
	var number syscall.Errno
	if !errors.As(err, &number) {
		return 0, false
	}
	wasi, ok := wasiNumbers[number]
	return wasi, ok
}
