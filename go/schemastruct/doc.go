// Package schemastruct writes Go type declarations for a JSON Schema document: one struct per
// schema that declares properties, each field with a JSON tag, exactly as the schemastruct
// command-line tool writes them.
//
// It runs the tool's WebAssembly build with wazero, in memory: no file is read or written and no
// cgo is needed. The module is compiled once per process, on the first call, which takes a
// moment; every call after that gets an instance of its own, so calls may run concurrently.
package schemastruct
