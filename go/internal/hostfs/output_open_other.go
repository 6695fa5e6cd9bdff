//go:build !windows

package hostfs

import "os"

// openOutput opens the file the module writes.
func openOutput(path string, flag int) (*os.File, error) {
	return os.OpenFile(path, flag, createMode)
}
