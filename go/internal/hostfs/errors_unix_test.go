//go:build unix

package hostfs

import (
	"net"
	"os"
	"path/filepath"
	"runtime"
	"testing"
)

// The host's own numbers reach the module where a WASI runtime would give EIO: a write to a
// closed pipe, an open of a socket, and a write to an output file on a full device.
func TestHostNumbers(t *testing.T) {
	const epipe, enxio, enospc = 64, 60, 51
	t.Run("closed pipe", func(t *testing.T) {
		// Go takes SIGPIPE for files other than the standard streams as EPIPE.
		r, w, err := os.Pipe()
		if err != nil {
			t.Fatal(err)
		}
		_ = r.Close() // a pipe with no reader
		defer func() { _ = w.Close() }()
		_, err = w.Write([]byte("package main\n"))
		if errno := ErrnoOf(err); errno != epipe {
			t.Errorf("closed pipe: %v, number %d, want %d", err, errno, epipe)
		}
	})
	t.Run("socket", func(t *testing.T) {
		root, _ := tree(t)
		socket, err := net.Listen("unix", filepath.Join(root, "sock"))
		if err != nil {
			t.Skipf("the socket case: %v", err)
		}
		defer func() { _ = socket.Close() }()
		if _, errno := Open("sock", Flags{}); errno != enxio {
			t.Errorf("open of a socket: %d, want %d", errno, enxio)
		}
	})
	t.Run("full device", func(t *testing.T) {
		if runtime.GOOS != "linux" {
			t.Skip("only Linux has /dev/full")
		}
		// As the module creates its output.
		f, errno := Open(encode("/dev/full"), Flags{OS: os.O_RDWR | os.O_CREATE | os.O_TRUNC})
		if errno != 0 {
			t.Skipf("/dev/full: %v", errno)
		}
		defer func() { _ = f.Close() }()
		_, err := f.Write([]byte("package main\n"))
		if errno := ErrnoOf(err); errno != enospc {
			t.Errorf("write to /dev/full: %v, number %d, want %d", err, errno, enospc)
		}
	})
}
