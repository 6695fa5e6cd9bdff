package hostfs

import (
	"os"
	"syscall"
)

// Windows keeps a file's numbers in its handle: the volume's serial number and the file index.
func handleIdentity(h syscall.Handle) (dev, ino, nlink uint64) {
	var d syscall.ByHandleFileInformation
	if syscall.GetFileInformationByHandle(h, &d) != nil {
		return 0, 0, 1
	}
	return uint64(d.VolumeSerialNumber), uint64(d.FileIndexHigh)<<32 | uint64(d.FileIndexLow), uint64(d.NumberOfLinks)
}

// pathIdentity opens path with no access, which folders and files in use allow, to read its
// numbers.
func pathIdentity(path string, follow bool, _ os.FileInfo) (dev, ino, nlink uint64) {
	name, err := syscall.UTF16PtrFromString(path)
	if err != nil {
		return 0, 0, 1
	}
	flags := uint32(syscall.FILE_FLAG_BACKUP_SEMANTICS)
	if !follow {
		flags |= syscall.FILE_FLAG_OPEN_REPARSE_POINT
	}
	const share = syscall.FILE_SHARE_READ | syscall.FILE_SHARE_WRITE | syscall.FILE_SHARE_DELETE
	h, err := syscall.CreateFile(name, 0, share, nil, syscall.OPEN_EXISTING, flags, 0)
	if err != nil {
		return 0, 0, 1
	}
	defer func() { _ = syscall.CloseHandle(h) }()
	return handleIdentity(h)
}

func fileIdentity(f *os.File, _ os.FileInfo) (dev, ino, nlink uint64) {
	return handleIdentity(syscall.Handle(f.Fd()))
}
