//go:build !unix && !windows

package hostfs

import "syscall"

// wasiNumber knows no error number of this system: wazero's own stand.
func wasiNumber(syscall.Errno) (uint32, bool) { return 0, false }
