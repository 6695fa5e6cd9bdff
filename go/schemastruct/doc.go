// Package schemastruct writes Go type declarations for a JSON Schema document: one struct per
// schema that declares properties, each field with a JSON tag, exactly as the schemastruct
// command-line tool writes them.
//
// It runs the tool's WebAssembly build with wazero, in memory: no file is read or written and no
// cgo is needed. The module is compiled once per process for calls whose context cannot end
// (context.Background), and once for calls whose context can (context.WithCancel, a deadline),
// into a module that stops when the context ends; each is compiled on the first such call, which
// takes a moment. Every call gets an instance of its own, so calls may run concurrently. A call
// whose context cannot end runs at the command's speed; one whose context can takes about twice
// as long on a large schema.
package schemastruct
