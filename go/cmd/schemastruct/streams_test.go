package main

import (
	"bytes"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"testing"

	"github.com/schemastruct/schemastruct/go/internal/testenv"
)

// A closed standard output: the tool reports the write that failed and ends with 1. The native
// Linux build is ended by SIGPIPE there instead; its Windows build writes this line.
func TestClosedStandardOutput(t *testing.T) {
	front := goBinary(t)
	dir := t.TempDir()
	if err := os.WriteFile(filepath.Join(dir, "in.json"), []byte(personSchema), 0o666); err != nil {
		t.Fatal(err)
	}
	r, w, err := os.Pipe()
	if err != nil {
		t.Fatal(err)
	}
	_ = r.Close() // the tool writes to a pipe with no reader
	defer func() { _ = w.Close() }()
	cmd := exec.Command(front, "-i", "in.json")
	cmd.Dir = dir
	cmd.Env = []string{}
	cmd.Stdout = w
	var stderr bytes.Buffer
	cmd.Stderr = &stderr
	err = cmd.Run()
	const want = "Error writing output:  write /dev/stdout: broken pipe\n"
	if cmd.ProcessState == nil || cmd.ProcessState.ExitCode() != 1 || stderr.String() != want {
		t.Errorf("run: %v, status %v, stderr %q; want status 1 and %q", err, cmd.ProcessState, stderr.String(), want)
	}
}

// Standard output on a full device gives the native build's line, whose reason a WASI
// runtime's EIO would word "input/output error".
func TestFullStandardOutput(t *testing.T) {
	native := testenv.NativeBinary(t)
	front := goBinary(t)
	if runtime.GOOS != "linux" {
		t.Skip("only Linux has /dev/full")
	}
	dir := t.TempDir()
	if err := os.WriteFile(filepath.Join(dir, "in.json"), []byte(personSchema), 0o666); err != nil {
		t.Fatal(err)
	}
	results := map[string]result{}
	for _, binary := range []string{native, front} {
		full, err := os.OpenFile("/dev/full", os.O_WRONLY, 0)
		if err != nil {
			t.Skipf("/dev/full: %v", err)
		}
		cmd := exec.Command(binary, "-i", "in.json")
		cmd.Dir = dir
		cmd.Env = []string{}
		cmd.Stdout = full
		var stderr bytes.Buffer
		cmd.Stderr = &stderr
		_ = cmd.Run()
		_ = full.Close()
		results[binary] = result{stderr: stderr.Bytes(), status: cmd.ProcessState.ExitCode()}
	}
	if !results[native].equal(results[front]) {
		t.Errorf("native: %v\ngo:     %v", results[native], results[front])
	}
}
