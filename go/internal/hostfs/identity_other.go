//go:build !unix && !windows

package hostfs

import "os"

// No file numbers here: no two files are taken for the same one.
func pathIdentity(string, bool, os.FileInfo) (dev, ino, nlink uint64) { return 0, 0, 1 }

func fileIdentity(*os.File, os.FileInfo) (dev, ino, nlink uint64) { return 0, 0, 1 }
