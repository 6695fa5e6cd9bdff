//go:build !unix

package main

import "testing"

func listenSocket(t *testing.T, path string) func() {
	t.Helper()
	t.Skip("a socket in the file system is a Unix case")
	return nil
}
