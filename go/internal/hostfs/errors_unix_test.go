//go:build unix

package hostfs

import (
	"net"
	"os"
	"path/filepath"
	"runtime"
	"testing"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
)

// The numbers wazero has none for reach the record: a write to a closed pipe, an open of a
// socket, and a write to an output file on a full device.
func TestErrorsRecorded(t *testing.T) {
	const epipe, enxio, enospc = 64, 60, 51
	t.Run("closed pipe", func(t *testing.T) {
		// Go takes SIGPIPE for files other than the standard streams as EPIPE.
		r, w, err := os.Pipe()
		if err != nil {
			t.Fatal(err)
		}
		_ = r.Close() // a pipe with no reader
		defer func() { _ = w.Close() }()
		e := &Errors{}
		if _, err := e.Writer(w).Write([]byte("package main\n")); err == nil {
			t.Fatal("a write to a closed pipe succeeded")
		}
		if e.pending != epipe {
			t.Errorf("closed pipe: recorded %d, want %d", e.pending, epipe)
		}
	})

	t.Run("socket", func(t *testing.T) {
		root, _ := tree(t)
		socket, err := net.Listen("unix", filepath.Join(root, "sock"))
		if err != nil {
			t.Skipf("the socket case: %v", err)
		}
		defer func() { _ = socket.Close() }()
		e := &Errors{}
		if _, errno := New(e).OpenFile("sock", experimentalsys.O_RDONLY, 0); errno != experimentalsys.EIO {
			t.Errorf("open of a socket: %v, want wazero's EIO", errno)
		}
		if e.pending != enxio {
			t.Errorf("open of a socket: recorded %d, want %d", e.pending, enxio)
		}
	})

	t.Run("full device", func(t *testing.T) {
		if runtime.GOOS != "linux" {
			t.Skip("only Linux has /dev/full")
		}
		e := &Errors{}
		// As the module creates its output.
		const flags = experimentalsys.O_RDWR | experimentalsys.O_CREAT | experimentalsys.O_TRUNC
		f, errno := New(e).OpenFile(encode("/dev/full"), flags, 0o600)
		if errno != 0 {
			t.Skipf("/dev/full: %v", errno)
		}
		defer func() { _ = f.Close() }()
		if _, errno := f.Write([]byte("package main\n")); errno != experimentalsys.EIO {
			t.Errorf("write to /dev/full: %v, want wazero's EIO", errno)
		}
		if e.pending != enospc {
			t.Errorf("write to /dev/full: recorded %d, want %d", e.pending, enospc)
		}
	})
}
