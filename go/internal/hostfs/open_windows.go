package hostfs

import (
	"os"
	"strings"
	"syscall"
)

// openErrno words a failed open as the native Windows build does. ERROR_ACCESS_DENIED is what
// Windows returns for a folder opened to be written as well as for a file the user may not open;
// ERROR_PATH_NOT_FOUND is a missing folder on the way, ENOENT, unless the path goes on below a
// file or ends in a separator; and a missing target of a symbolic link is a loop.
func openErrno(path string, flags Flags, err error) Errno {
	errno := ErrnoOf(err)
	// Only a final slash: a final backslash keeps Windows' own EINVAL, as in the native build.
	trailing := strings.HasSuffix(path, "/")
	switch {
	case errno == EINVAL && trailing:
		return ENOTDIR
	case errno == ENOTDIR && !trailing:
		errno = ENOENT
	}
	switch errno {
	case EBADF:
		if isDirectory(path) {
			return EISDIR
		}
		return EACCES
	case ENOENT:
		if isSymlink(path) {
			if flags.Directory {
				return ENOTDIR
			}
			return ELOOP
		}
		if goesOnBelowAFile(path) {
			return ENOTDIR
		}
	}
	return errno
}

// statErrno is the number of a failed stat: a missing folder on the way is ENOENT.
func statErrno(err error) Errno {
	if errno := ErrnoOf(err); errno != ENOTDIR {
		return errno
	}
	return ENOENT
}

func isSymlink(path string) bool {
	info, err := os.Lstat(path)
	return err == nil && info.Mode()&os.ModeSymlink != 0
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
		for cut >= 0 && prefix[cut] != '/' && prefix[cut] != '\\' {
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
