//go:build unix

package main

import (
	"os"
	"os/signal"
	"syscall"
)

// catchBrokenPipe makes a write to a closed pipe fail with EPIPE instead of ending the process
// by the signal, so that the tool reports it ("Error writing output: ...") and exits with 1, as
// its Windows build does.
func catchBrokenPipe() {
	signal.Notify(make(chan os.Signal, 1), syscall.SIGPIPE)
}
