package hostfs

import (
	"os"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
)

// outputFile is a file the module opened to write. wazero's own file type turns a write error
// it has no number for into EIO before the host sees it, so a full disk, a quota or the size
// limit would all read "input/output error"; this one writes to the host's file itself and
// records what a failure was, as the standard streams do. The module only writes to that
// descriptor and closes it.
type outputFile struct {
	experimentalsys.UnimplementedFile
	f      *os.File
	errors *Errors
	closed bool
}

func (o *outputFile) Write(p []byte) (int, experimentalsys.Errno) {
	if len(p) == 0 {
		return 0, 0
	}
	n, err := o.f.Write(p)
	return n, o.failed(err)
}

// Close closes the file once: wazero keeps a descriptor whose close failed and closes it again
// when the module ends.
func (o *outputFile) Close() experimentalsys.Errno {
	if o.closed {
		return 0
	}
	o.closed = true
	return o.failed(o.f.Close())
}

// failed records err and returns wazero's number for it, which the listener replaces when it
// is EIO.
func (o *outputFile) failed(err error) experimentalsys.Errno {
	if err == nil {
		return 0
	}
	o.errors.record(err)
	return experimentalsys.UnwrapOSError(err)
}
