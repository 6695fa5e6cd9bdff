// Package hostfs is the host side of the path protocol between the tool's WebAssembly module and
// the Go front end: a wazero file system, mounted under the guest name GuestName, through which
// the module opens and stats every path exactly as the user typed it, under the host operating
// system's own rules and relative to the process's working directory.
package hostfs

import (
	"io/fs"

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
}

// New returns the file system to mount under GuestName.
func New() experimentalsys.FS { return FS{} }

// OpenFile opens the path that element encodes; "." is the mount's own directory.
func (FS) OpenFile(element string, flag experimentalsys.Oflag, _ fs.FileMode) (experimentalsys.File, experimentalsys.Errno) {
	if element == "." {
		return rootDir{}, 0
	}
	dir, base, errno := locate(element)
	if errno != 0 {
		return nil, errno
	}
	return sysfs.DirFS(dir).OpenFile(base, flag, createMode)
}

// Stat stats the path that element encodes, following a final symbolic link.
func (FS) Stat(element string) (sys.Stat_t, experimentalsys.Errno) {
	dir, base, errno := locate(element)
	if errno != 0 {
		return sys.Stat_t{}, errno
	}
	return sysfs.DirFS(dir).Stat(base)
}

// Lstat stats the path that element encodes, not following a final symbolic link.
func (FS) Lstat(element string) (sys.Stat_t, experimentalsys.Errno) {
	dir, base, errno := locate(element)
	if errno != 0 {
		return sys.Stat_t{}, errno
	}
	return sysfs.DirFS(dir).Lstat(base)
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
