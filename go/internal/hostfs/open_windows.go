package hostfs

import (
	"syscall"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
)

// openErrno words a failed open as the native Windows build does. wazero gives EBADF for
// ERROR_ACCESS_DENIED, which Windows returns for a folder opened to be written as well as for a
// file the user may not open; and it has no ENOTDIR for a path that goes on below a file.
func openErrno(path string, errno experimentalsys.Errno) experimentalsys.Errno {
	switch errno {
	case experimentalsys.EBADF:
		if isDirectory(path) {
			return experimentalsys.EISDIR
		}
		return experimentalsys.EACCES
	case experimentalsys.ENOENT:
		if goesOnBelowAFile(path) {
			return experimentalsys.ENOTDIR
		}
	}
	return errno
}

func attributes(path string) (uint32, bool) {
	p, err := syscall.UTF16PtrFromString(path)
	if err != nil {
		return 0, false
	}
	a, err := syscall.GetFileAttributes(p)
	return a, err == nil
}

func isDirectory(path string) bool {
	a, ok := attributes(path)
	return ok && a&syscall.FILE_ATTRIBUTE_DIRECTORY != 0
}

// goesOnBelowAFile is whether the nearest part of path that exists is a file, not a folder.
func goesOnBelowAFile(path string) bool {
	prefix := path
	for {
		cut := len(prefix) - 1
		for cut >= 0 && !hostRules.isSeparator(prefix[cut]) {
			cut--
		}
		if cut <= 0 {
			return false
		}
		prefix = prefix[:cut]
		if prefix[len(prefix)-1] == ':' {
			return false // a drive, which is never a file
		}
		if a, ok := attributes(prefix); ok {
			return a&syscall.FILE_ATTRIBUTE_DIRECTORY == 0
		}
	}
}
