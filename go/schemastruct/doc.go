// Package schemastruct writes Go type declarations for a JSON Schema document: one struct per
// schema that declares properties, each field with a JSON tag, exactly as the schemastruct
// command-line tool writes them.
//
// It runs the tool's WebAssembly build translated to Go, in memory: no file is read or written,
// no cgo is needed and nothing is compiled at run time. Every call gets an instance of its own,
// so calls may run concurrently.
//
// A call whose context ends stops within milliseconds and returns ctx.Err(): on 64-bit hosts
// each instance's memory is reserved from the system, and made inaccessible when the context
// ends, which stops the instance at its next access. Where the memory cannot be reserved (32-bit
// hosts, and OpenBSD, Solaris, illumos, AIX, Plan 9, js and wasip1, for which package syscall has
// no mprotect), such a call returns ctx.Err() as soon, but its instance runs on to its end in the
// background, using its memory and a processor until then.
package schemastruct
