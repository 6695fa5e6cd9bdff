// Command schemastruct writes Go type declarations for a JSON Schema document. It is the tool's
// WebAssembly build translated to Go, so it needs no C++ toolchain and no cgo: it takes the same
// options, writes the same output and messages, and ends with the same exit status as the native
// tool. Paths are opened as typed, under this system's rules.
package main

import "os"

func main() {
	os.Exit(run(os.Args, os.Stdout, os.Stderr))
}
