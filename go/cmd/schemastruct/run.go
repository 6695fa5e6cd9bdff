package main

import (
	"context"
	"fmt"
	"os"

	"github.com/schemastruct/schemastruct/go/internal/wasm"
)

// failed is the status of a run that the module could not finish: it trapped. The tool's own
// failures end with 1 as well.
const failed = 1

// run runs the tool with args (the invocation name first) and returns the exit status. The
// module gets args, the two output streams and the host's paths, and nothing else: no
// environment variable, no standard input (the tool never reads it).
func run(args []string, stdout, stderr *os.File) int {
	catchBrokenPipe()
	status, _, err := wasm.Run(context.Background(), wasm.Config{Args: args, Stdout: stdout, Stderr: stderr})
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
