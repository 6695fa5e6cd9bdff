package main

import (
	"bytes"
	"errors"
	"fmt"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"sync"
	"testing"
)

// The front end is tested as a program, built from this package, so that the process itself
// (its arguments, streams, signals and exit status) is what the checks see.
var (
	buildDir    string
	buildOnce   sync.Once
	builtBinary string
	buildErr    error
)

func TestMain(m *testing.M) {
	var err error
	if buildDir, err = os.MkdirTemp("", "schemastruct-go-test-"); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	status := m.Run()
	if err := os.RemoveAll(buildDir); err != nil {
		fmt.Fprintln(os.Stderr, err)
	}
	os.Exit(status)
}

// goBinary builds the command once for the package's tests and returns its path.
func goBinary(t *testing.T) string {
	t.Helper()
	buildOnce.Do(func() {
		// go test puts its own go command first on PATH.
		goCommand, err := exec.LookPath("go")
		if err != nil {
			buildErr = fmt.Errorf("no go command on PATH: %v", err)
			return
		}
		builtBinary = filepath.Join(buildDir, "bin", "schemastruct")
		if runtime.GOOS == "windows" {
			builtBinary += ".exe"
		}
		build := exec.Command(goCommand, "build", "-o", builtBinary, ".")
		if out, err := build.CombinedOutput(); err != nil {
			buildErr = fmt.Errorf("go build: %v\n%s", err, out)
		}
	})
	if buildErr != nil {
		t.Fatal(buildErr)
	}
	return builtBinary
}

// result is everything a run shows: its two streams and its exit status.
type result struct {
	stdout, stderr []byte
	status         int
}

func (r result) String() string {
	return fmt.Sprintf("status %d\nstdout %q\nstderr %q", r.status, r.stdout, r.stderr)
}

func (r result) equal(o result) bool {
	return r.status == o.status && bytes.Equal(r.stdout, o.stdout) && bytes.Equal(r.stderr, o.stderr)
}

// invocation is one run of a binary: argv[0] is name, the program comes from path.
type invocation struct {
	path, name string
	args       []string
	dir        string
	env        []string // added to a minimal environment
	prepare    func(*exec.Cmd) error
}

func (inv invocation) run(t *testing.T) result {
	t.Helper()
	r, err := inv.exec()
	if err != nil {
		t.Fatal(err)
	}
	return r
}

// exec is run for other goroutines than the test's own.
func (inv invocation) exec() (result, error) {
	cmd := exec.Command(inv.path, inv.args...)
	cmd.Args[0] = inv.name
	cmd.Dir = inv.dir
	cmd.Env = append([]string{}, inv.env...) // the tool reads no variable
	if runtime.GOOS == "windows" {
		cmd.Env = append(cmd.Env, "SystemRoot="+os.Getenv("SystemRoot"))
	}
	var stdout, stderr bytes.Buffer
	cmd.Stdout, cmd.Stderr = &stdout, &stderr
	if inv.prepare != nil {
		if err := inv.prepare(cmd); err != nil {
			return result{}, err
		}
	}
	err := cmd.Run()
	var exit *exec.ExitError
	if err != nil && !errors.As(err, &exit) {
		return result{}, fmt.Errorf("%s: %v", inv.path, err)
	}
	return result{stdout.Bytes(), stderr.Bytes(), cmd.ProcessState.ExitCode()}, nil
}
