//go:build !unix

package main

// catchBrokenPipe has nothing to do where no signal ends a process that writes to a closed pipe.
func catchBrokenPipe() {}
