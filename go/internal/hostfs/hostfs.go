// Package hostfs is the host side of the path protocol between the tool's WebAssembly module and
// the Go front end: the module opens and stats every path exactly as the user typed it, sent as
// one encoded element in the preopened directory GuestName, and the host does so under its
// operating system's own rules, relative to the process's working directory; the failures of
// those operations and of the writes carry the host's own error, as its WASI number.
package hostfs

import (
	"io/fs"
	"os"
	"syscall"
)

// GuestName is the name of the preopened directory that the module looks for.
const GuestName = "schemastruct-host"

// createMode is the mode a created file gets before the umask, as the native tool creates it.
const createMode fs.FileMode = 0o666

// Errno is a WASI error number, 0 for success.
type Errno uint32

// The numbers the host gives itself; the others come from the system's errors (ErrnoOf).
const (
	EBADF   Errno = 8
	EEXIST  Errno = 20
	EFAULT  Errno = 21
	EINVAL  Errno = 28
	EIO     Errno = 29
	EISDIR  Errno = 31
	ELOOP   Errno = 32
	ENOENT  Errno = 44
	ENOSYS  Errno = 52
	ENOTDIR Errno = 54
	EPERM   Errno = 63
	ESPIPE  Errno = 70
	EACCES  Errno = 2
)

// Flags are how the module opens a path.
type Flags struct {
	OS        int  // os.OpenFile's flags: access, O_CREATE, O_EXCL, O_TRUNC, O_APPEND, O_SYNC
	Directory bool // the path must be a directory
	NoFollow  bool // a final symbolic link is not followed
}

// Open opens the path that element encodes.
func Open(element string, flags Flags) (*os.File, Errno) {
	path, errno := locate(element)
	if errno != 0 {
		return nil, errno
	}
	flag := flags.OS | syscall.O_CLOEXEC
	if flags.NoFollow {
		flag |= noFollow
	}
	if flags.Directory {
		flag |= directory
	}
	var file *os.File
	var err error
	if flags.OS&(os.O_WRONLY|os.O_RDWR) != 0 {
		file, err = openOutput(path, flag)
	} else {
		file, err = os.OpenFile(path, flag, createMode)
	}
	if err != nil {
		return nil, openErrno(path, flags, err)
	}
	return file, 0
}

// Filestat is what the module learns of a file by stat.
type Filestat struct {
	Dev, Ino, Nlink uint64 // the device and file numbers tell the input from other files
	Mode            fs.FileMode
	Size            int64
	ModTime         int64 // in nanoseconds since 1970
}

// Stat stats the path that element encodes, following a final symbolic link or not.
func Stat(element string, follow bool) (Filestat, Errno) {
	path, errno := locate(element)
	if errno != 0 {
		return Filestat{}, errno
	}
	var info os.FileInfo
	var err error
	if follow {
		info, err = os.Stat(path)
	} else {
		info, err = os.Lstat(path)
	}
	if err != nil {
		return Filestat{}, statErrno(err)
	}
	st := filestat(info)
	st.Dev, st.Ino, st.Nlink = pathIdentity(path, follow, info)
	return st, 0
}

// StatFile stats an open file.
func StatFile(f *os.File) (Filestat, Errno) {
	info, err := f.Stat()
	if err != nil {
		return Filestat{}, ErrnoOf(err)
	}
	st := filestat(info)
	st.Dev, st.Ino, st.Nlink = fileIdentity(f, info)
	return st, 0
}

func filestat(info os.FileInfo) Filestat {
	return Filestat{Mode: info.Mode(), Size: info.Size(), ModTime: info.ModTime().UnixNano(), Nlink: 1}
}

// locate decodes element. An empty path names no file, as open("") fails.
func locate(element string) (string, Errno) {
	path, errno := Decode(element)
	if errno != 0 {
		return "", errno
	}
	if path == "" {
		return "", ENOENT
	}
	return path, 0
}
