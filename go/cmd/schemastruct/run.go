package main

import (
	"context"
	"fmt"
	"os"

	"github.com/schemastruct/schemastruct/go/internal/hostfs"
	"github.com/schemastruct/schemastruct/go/internal/wasm"
	"github.com/tetratelabs/wazero"
	"github.com/tetratelabs/wazero/experimental/sysfs"
)

// failed is the status of a run that the module could not finish: it failed to compile, trapped
// or was stopped. The tool's own failures end with 1 as well.
const failed = 1

// run runs the tool with args (the invocation name first) and returns the exit status.
func run(args []string, stdout, stderr *os.File) int {
	ctx := context.Background()
	catchBrokenPipe()
	dir, _ := cacheDir() // without a folder for the cache, the module is compiled each run
	r, compiled, err := compile(ctx, dir)
	if err != nil {
		report(stderr, err)
		return failed
	}
	// Closing frees the compiled code; the process ends right after, so a failure changes nothing.
	defer func() { _ = r.Close(ctx) }()
	errors := &hostfs.Errors{}
	status, _, err := wasm.Run(errors.Bind(ctx), r, compiled, moduleConfig(args, stdout, stderr, errors))
	if err != nil {
		report(stderr, err)
		return failed
	}
	return status
}

// report writes a failure of the front end itself to stderr; a report that fails has nowhere
// left to go.
func report(stderr *os.File, err error) {
	_, _ = fmt.Fprintln(stderr, "schemastruct:", err)
}

// moduleConfig gives the module args, the two output streams and the host's paths, and nothing
// else: no environment variable, no standard input (the tool never reads it). The failures of
// the streams and of the paths are recorded in errors.
func moduleConfig(args []string, stdout, stderr *os.File, errors *hostfs.Errors) wazero.ModuleConfig {
	fsConfig := wazero.NewFSConfig().(sysfs.FSConfig).WithSysFSMount(hostfs.New(errors), hostfs.GuestName)
	return wazero.NewModuleConfig().
		WithArgs(args...).
		WithStdout(errors.Writer(stdout)).
		WithStderr(errors.Writer(stderr)).
		WithFSConfig(fsConfig)
}
