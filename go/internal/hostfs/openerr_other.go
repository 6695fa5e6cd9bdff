//go:build !windows

package hostfs

import experimentalsys "github.com/tetratelabs/wazero/experimental/sys"

// openErrno is wazero's number: on this system it is the kernel's.
func openErrno(_ string, errno experimentalsys.Errno) experimentalsys.Errno { return errno }
