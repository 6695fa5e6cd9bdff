//go:build !windows

package hostfs

import experimentalsys "github.com/tetratelabs/wazero/experimental/sys"

// openErrno is wazero's own answer where its numbers say what the system said.
func openErrno(_ string, errno experimentalsys.Errno) experimentalsys.Errno { return errno }
