package hostfs

import (
	"os"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
)

// openErrno words a failed open of path as the native Windows build does, where wazero's number
// says something else: wazero gives ERROR_ACCESS_DENIED as EBADF (as a read or write on a handle
// not open for it would be), where an open refused is "permission denied", or "is a directory"
// for a directory; and it gives a path that goes on below a file as ENOENT, where Windows' "path
// not found" stands for "not a directory".
func openErrno(path string, errno experimentalsys.Errno) experimentalsys.Errno {
	switch {
	case errno == experimentalsys.EBADF && isDirectory(path):
		return experimentalsys.EISDIR
	case errno == experimentalsys.EBADF:
		return experimentalsys.EACCES
	case errno == experimentalsys.ENOENT && goesOnBelowAFile(path):
		return experimentalsys.ENOTDIR
	}
	return errno
}

func isDirectory(path string) bool {
	info, err := os.Stat(path)
	return err == nil && info.IsDir()
}

// goesOnBelowAFile is whether the nearest part of path that exists is a file, not a directory.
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
		if info, err := os.Stat(prefix); err == nil {
			return !info.IsDir()
		}
	}
}
