//go:build unix

package main

import (
	"os"
	"os/exec"
	"path/filepath"
	"syscall"
	"testing"
)

// otherUser is the user that runs cases root would not be refused in.
const otherUser = 65534

// refusedUser returns how to start a run that file modes refuse: as it is for a user other than
// root, and as otherUser for root, after making dir and the binary reachable for that user.
// It skips when that user cannot run the binary.
func refusedUser(t *testing.T, dir, binary string) func(*exec.Cmd) error {
	t.Helper()
	if os.Geteuid() != 0 {
		return nil
	}
	for _, path := range []string{dir, binary} {
		for p := filepath.Dir(path); p != filepath.Dir(p); p = filepath.Dir(p) {
			if info, err := os.Stat(p); err == nil && info.Mode().Perm()&0o001 == 0 && isTemp(p) {
				_ = os.Chmod(p, info.Mode().Perm()|0o755)
			}
		}
	}
	if err := os.Chmod(dir, 0o777); err != nil {
		t.Fatal(err)
	}
	probe := exec.Command(binary, "-h")
	probe.SysProcAttr = asUser(otherUser)
	if err := probe.Run(); err != nil {
		if exit, ok := err.(*exec.ExitError); !ok || exit.ExitCode() != 2 {
			t.Skipf("uid %d cannot run %s (%v), and root is refused nothing", otherUser, binary, err)
		}
	}
	return func(cmd *exec.Cmd) error {
		cmd.SysProcAttr = asUser(otherUser)
		return nil
	}
}

func asUser(uid uint32) *syscall.SysProcAttr {
	return &syscall.SysProcAttr{Credential: &syscall.Credential{Uid: uid, Gid: uid}}
}

// isTemp is whether p is below the temporary folder, the only place the tests open up.
func isTemp(p string) bool {
	rel, err := filepath.Rel(os.TempDir(), p)
	return err == nil && rel != ".." && !filepath.IsAbs(rel) && (len(rel) < 3 || rel[:3] != "../")
}
