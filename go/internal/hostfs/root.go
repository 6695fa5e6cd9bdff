package hostfs

import (
	"io/fs"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
	"github.com/tetratelabs/wazero/sys"
)

// rootDir stands for the mount itself. wazero opens it when the module first uses the preopen
// and panics when that fails, so it is not the working directory opened for real: a working
// directory the user may not read, or one removed, must leave absolute paths working and make
// relative ones fail with the kernel's own error, as the native tool has it. Nothing is listed
// or read through it.
type rootDir struct {
	experimentalsys.UnimplementedFile
}

func (rootDir) IsDir() (bool, experimentalsys.Errno) { return true, 0 }

func (rootDir) Stat() (sys.Stat_t, experimentalsys.Errno) {
	return sys.Stat_t{Mode: fs.ModeDir | 0o555, Nlink: 1}, 0
}
