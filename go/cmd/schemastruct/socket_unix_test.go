//go:build unix

package main

import (
	"net"
	"testing"
)

// listenSocket makes a listening Unix socket at path and returns what closes it.
func listenSocket(t *testing.T, path string) func() {
	t.Helper()
	l, err := net.Listen("unix", path)
	if err != nil {
		t.Skipf("no Unix socket could be made: %v", err)
	}
	return func() { _ = l.Close() }
}
