// Package hostfs is the host side of the path protocol between the tool's WebAssembly module and
// the Go front end: a wazero file system, mounted under the guest name GuestName, through which
// the module opens and stats every path exactly as the user typed it, under the host operating
// system's own rules and relative to the process's working directory; and the errors of those
// operations and of the standard streams, carried to the module with their own numbers.
package hostfs

import (
	"io/fs"
	"os"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
	"github.com/tetratelabs/wazero/experimental/sysfs"
	"github.com/tetratelabs/wazero/sys"
)

// GuestName is the name of the preopened directory that the module looks for.
const GuestName = "schemastruct-host"

// createMode is the mode a created file gets before the umask, as the native tool creates it;
// wazero asks for 0o600.
const createMode fs.FileMode = 0o666

// FS resolves each path element the module sends as one path of the host.
type FS struct {
	experimentalsys.UnimplementedFS
	errors *Errors
}

// New returns the file system to mount under GuestName, which records the errors that wazero
// has no number for in errors (which may be nil).
func New(errors *Errors) experimentalsys.FS { return FS{errors: errors} }

// OpenFile opens the path that element encodes; "." is the mount's own directory.
func (f FS) OpenFile(element string, flag experimentalsys.Oflag, _ fs.FileMode) (experimentalsys.File, experimentalsys.Errno) {
	if element == "." {
		return rootDir{}, 0
	}
	dir, base, errno := locate(element)
	if errno != 0 {
		return nil, errno
	}
	path := hostRules.join(dir, base)
	if writes(flag) {
		if file, err := openOutput(path, osFlags(flag)); err == nil {
			return &outputFile{f: file, errors: f.errors}, 0
		}
		// wazero's open below gives the failure its number, as for every other open.
	}
	file, errno := sysfs.DirFS(dir).OpenFile(base, flag, createMode)
	if errno == 0 {
		return file, 0
	}
	if errno == experimentalsys.EIO && f.errors != nil {
		// wazero's EIO may stand for any error; asking again tells which.
		if again, err := os.OpenFile(path, osFlags(flag), createMode); err != nil {
			f.errors.record(err)
		} else {
			_ = again.Close() // opened only to learn why the first open failed
		}
	}
	return nil, openErrno(path, errno)
}

// Stat stats the path that element encodes, following a final symbolic link.
func (f FS) Stat(element string) (sys.Stat_t, experimentalsys.Errno) {
	dir, base, errno := locate(element)
	if errno != 0 {
		return sys.Stat_t{}, errno
	}
	st, errno := sysfs.DirFS(dir).Stat(base)
	if errno == experimentalsys.EIO && f.errors != nil {
		_, err := os.Stat(hostRules.join(dir, base))
		f.errors.record(err)
	}
	return st, errno
}

// Lstat stats the path that element encodes, not following a final symbolic link.
func (f FS) Lstat(element string) (sys.Stat_t, experimentalsys.Errno) {
	dir, base, errno := locate(element)
	if errno != 0 {
		return sys.Stat_t{}, errno
	}
	st, errno := sysfs.DirFS(dir).Lstat(base)
	if errno == experimentalsys.EIO && f.errors != nil {
		_, err := os.Lstat(hostRules.join(dir, base))
		f.errors.record(err)
	}
	return st, errno
}

// locate decodes element and splits the path under the host's rules. An empty path names no
// file, as open("") fails.
func locate(element string) (dir, base string, errno experimentalsys.Errno) {
	path, errno := decode(element)
	if errno != 0 {
		return "", "", errno
	}
	if path == "" {
		return "", "", experimentalsys.ENOENT
	}
	dir, base = hostRules.split(path)
	return dir, base, 0
}

// writes is whether flag opens to write, with no flag that osFlags does not carry over: such an
// open gets an outputFile, whose write errors keep their numbers. os.OpenFile with those flags
// is what wazero's open does itself on Unix, and falls back to on Windows.
func writes(flag experimentalsys.Oflag) bool {
	const carried = experimentalsys.O_RDWR | experimentalsys.O_WRONLY |
		experimentalsys.O_APPEND | experimentalsys.O_CREAT | experimentalsys.O_EXCL |
		experimentalsys.O_SYNC | experimentalsys.O_TRUNC
	return flag&(experimentalsys.O_RDWR|experimentalsys.O_WRONLY) != 0 && flag&^carried == 0
}

// osFlags are the flags of os.OpenFile that ask for what flag asks for.
func osFlags(flag experimentalsys.Oflag) int {
	var out int
	switch flag & (experimentalsys.O_RDWR | experimentalsys.O_WRONLY) {
	case experimentalsys.O_RDWR:
		out = os.O_RDWR
	case experimentalsys.O_WRONLY:
		out = os.O_WRONLY
	default:
		out = os.O_RDONLY
	}
	for _, f := range []struct {
		wazero experimentalsys.Oflag
		os     int
	}{
		{experimentalsys.O_APPEND, os.O_APPEND},
		{experimentalsys.O_CREAT, os.O_CREATE},
		{experimentalsys.O_EXCL, os.O_EXCL},
		{experimentalsys.O_SYNC, os.O_SYNC},
		{experimentalsys.O_TRUNC, os.O_TRUNC},
	} {
		if flag&f.wazero != 0 {
			out |= f.os
		}
	}
	return out
}
