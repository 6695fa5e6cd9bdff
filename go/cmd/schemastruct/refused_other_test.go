//go:build !unix

package main

import (
	"os/exec"
	"testing"
)

// refusedUser skips: file modes refuse no one here, so those cases cannot exist.
func refusedUser(t *testing.T, dir, binary string) func(*exec.Cmd) error {
	t.Helper()
	t.Skip("this system has no file modes that refuse a user")
	return nil
}
