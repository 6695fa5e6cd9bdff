//go:build unix

package hostfs

import (
	"net"
	"os"
	"path/filepath"
	"testing"

	experimentalsys "github.com/tetratelabs/wazero/experimental/sys"
)

// The numbers wazero has none for reach the record: a write to a closed pipe, and an open of a
// socket.
func TestErrorsRecorded(t *testing.T) {
	const epipe, enxio = 64, 60
	// Go takes SIGPIPE for files other than the standard streams as EPIPE.
	r, w, err := os.Pipe()
	if err != nil {
		t.Fatal(err)
	}
	r.Close()
	defer w.Close()
	e := &Errors{}
	if _, err := e.Writer(w).Write([]byte("package main\n")); err == nil {
		t.Fatal("a write to a closed pipe succeeded")
	}
	if e.pending != epipe {
		t.Errorf("closed pipe: recorded %d, want %d", e.pending, epipe)
	}

	root, _ := tree(t)
	socket, err := net.Listen("unix", filepath.Join(root, "sock"))
	if err != nil {
		t.Skipf("the socket case: %v", err)
	}
	defer socket.Close()
	e = &Errors{}
	if _, errno := New(e).OpenFile("sock", experimentalsys.O_RDONLY, 0); errno != experimentalsys.EIO {
		t.Errorf("open of a socket: %v, want wazero's EIO", errno)
	}
	if e.pending != enxio {
		t.Errorf("open of a socket: recorded %d, want %d", e.pending, enxio)
	}
}
