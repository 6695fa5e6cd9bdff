// Command wasirun runs a WASI (preview 1) program under wazero with this process's arguments,
// standard streams and file system: the emulator through which CMake and ctest run the
// WebAssembly build's test programs.
//
// Usage: wasirun PROGRAM.wasm [ARG...]
//
// The program sees PROGRAM.wasm as its argv[0] and the host's "/" at its "/", read-write, so
// absolute paths mean what they mean on the host; wasirun exits with the program's status.
// Compiled modules are kept in the user's cache folder, since ctest starts each test program
// once per test.
package main

import (
	"context"
	"crypto/rand"
	"errors"
	"fmt"
	"os"
	"path/filepath"

	"github.com/tetratelabs/wazero"
	"github.com/tetratelabs/wazero/imports/wasi_snapshot_preview1"
	"github.com/tetratelabs/wazero/sys"
)

func main() {
	if len(os.Args) < 2 {
		fmt.Fprintln(os.Stderr, "usage: wasirun PROGRAM.wasm [ARG...]")
		os.Exit(2)
	}
	os.Exit(run(os.Args[1], os.Args[1:]))
}

// run runs the program at path with args (args[0] being its name) and returns its exit status.
func run(path string, args []string) int {
	code, err := os.ReadFile(path)
	if err != nil {
		fmt.Fprintln(os.Stderr, "wasirun:", err)
		return 1
	}
	ctx := context.Background()
	r := wazero.NewRuntimeWithConfig(ctx, runtimeConfig())
	// Closing frees the compiled code; the process ends right after, so a failure changes nothing.
	defer func() { _ = r.Close(ctx) }()
	wasi_snapshot_preview1.MustInstantiate(ctx, r)

	config := wazero.NewModuleConfig().
		WithArgs(args...).
		WithStdin(os.Stdin).
		WithStdout(os.Stdout).
		WithStderr(os.Stderr).
		WithFSConfig(wazero.NewFSConfig().WithDirMount("/", "/")).
		WithSysWalltime().
		WithSysNanotime().
		WithSysNanosleep().
		WithRandSource(rand.Reader) // unique scratch folder names for tests run side by side
	_, err = r.InstantiateWithConfig(ctx, code, config)
	var exit *sys.ExitError
	switch {
	case err == nil:
		return 0
	case errors.As(err, &exit):
		return int(exit.ExitCode())
	default:
		// A trap (abort, unreachable, out of bounds): the status of an aborted process.
		fmt.Fprintln(os.Stderr, "wasirun:", err)
		return 134
	}
}

// runtimeConfig compiles with a cache when the user's cache folder takes one, else without.
func runtimeConfig() wazero.RuntimeConfig {
	config := wazero.NewRuntimeConfig()
	dir, err := os.UserCacheDir()
	if err != nil {
		return config
	}
	cache, err := wazero.NewCompilationCacheWithDir(filepath.Join(dir, "schemastruct", "wasirun"))
	if err != nil {
		return config
	}
	return config.WithCompilationCache(cache)
}
