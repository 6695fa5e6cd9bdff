//go:build unix

package hostfs

import (
	"os"
	"syscall"
)

func identity(info os.FileInfo) (dev, ino, nlink uint64) {
	s, ok := info.Sys().(*syscall.Stat_t)
	if !ok {
		return 0, 0, 1
	}
	return uint64(s.Dev), uint64(s.Ino), uint64(s.Nlink) //nolint:unconvert // int32 on some systems
}

func pathIdentity(_ string, _ bool, info os.FileInfo) (dev, ino, nlink uint64) {
	return identity(info)
}

func fileIdentity(_ *os.File, info os.FileInfo) (dev, ino, nlink uint64) { return identity(info) }
