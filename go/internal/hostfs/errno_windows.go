package hostfs

import (
	"errors"
	"syscall"
)

// wasiNumbers are the WASI numbers of the Windows errors, as the native Windows build words
// them. ERROR_ACCESS_DENIED is EBADF here, as a read or write of a descriptor not opened for it
// gets; open tells a folder from a file the user may not open (openErrno).
var wasiNumbers = map[syscall.Errno]Errno{
	2:    ENOENT,  // ERROR_FILE_NOT_FOUND
	3:    ENOTDIR, // ERROR_PATH_NOT_FOUND, which open and stat turn into ENOENT
	4:    33,      // ERROR_TOO_MANY_OPEN_FILES: EMFILE
	5:    EBADF,   // ERROR_ACCESS_DENIED
	6:    EBADF,   // ERROR_INVALID_HANDLE
	8:    48,      // ERROR_NOT_ENOUGH_MEMORY: ENOMEM
	14:   48,      // ERROR_OUTOFMEMORY: ENOMEM
	17:   75,      // ERROR_NOT_SAME_DEVICE: EXDEV
	32:   10,      // ERROR_SHARING_VIOLATION: EBUSY
	39:   51,      // ERROR_HANDLE_DISK_FULL: ENOSPC
	80:   EEXIST,  // ERROR_FILE_EXISTS
	109:  64,      // ERROR_BROKEN_PIPE: EPIPE
	112:  51,      // ERROR_DISK_FULL: ENOSPC
	123:  EINVAL,  // ERROR_INVALID_NAME, as a path with a final separator gets
	131:  EINVAL,  // ERROR_NEGATIVE_SEEK
	145:  55,      // ERROR_DIR_NOT_EMPTY: ENOTEMPTY
	170:  10,      // ERROR_BUSY: EBUSY
	183:  EEXIST,  // ERROR_ALREADY_EXISTS
	206:  37,      // ERROR_FILENAME_EXCED_RANGE: ENAMETOOLONG
	232:  64,      // ERROR_NO_DATA: EPIPE
	233:  64,      // ERROR_PIPE_NOT_CONNECTED: EPIPE
	267:  ENOTDIR, // ERROR_DIRECTORY
	681:  ELOOP,   // ERROR_STOPPED_ON_SYMLINK
	1167: 60,      // ERROR_DEVICE_NOT_CONNECTED: ENXIO
	1295: 19,      // ERROR_DISK_QUOTA_EXCEEDED: EDQUOT
	1314: EPERM,   // ERROR_PRIVILEGE_NOT_HELD
	1921: ELOOP,   // ERROR_CANT_RESOLVE_FILENAME, a symbolic link loop
	4390: EINVAL,  // ERROR_NOT_A_REPARSE_POINT
}

// goErrnos are the numbers that Go's syscall package makes up for Windows (its E* names beyond
// the system's own), which its os package returns for some failures.
var goErrnos = map[syscall.Errno]Errno{
	syscall.EACCES: EACCES, syscall.EAGAIN: 6, syscall.EBADF: EBADF, syscall.EEXIST: EEXIST,
	syscall.EFAULT: EFAULT, syscall.EINTR: 27, syscall.EINVAL: EINVAL, syscall.EIO: EIO,
	syscall.EISDIR: EISDIR, syscall.ELOOP: ELOOP, syscall.ENAMETOOLONG: 37, syscall.ENOSYS: ENOSYS,
	syscall.ERANGE: 68, syscall.ENOTEMPTY: 55, syscall.ENOTSUP: 58, syscall.EPERM: EPERM,
	syscall.EROFS: 69, syscall.EPIPE: 64, syscall.ENOSPC: 51,
}

func systemErrno(err error) (Errno, bool) {
	var number syscall.Errno
	if !errors.As(err, &number) {
		return 0, false
	}
	if errno, ok := wasiNumbers[number]; ok {
		return errno, true
	}
	if errno, ok := goErrnos[number]; ok {
		return errno, true
	}
	return EIO, true
}
