// Package wasm runs the tool's WebAssembly module, built for WASI preview 1 and translated to Go
// by wasm2go (package module, which scripts/wasm.sh writes), with a host of its own: the
// arguments, the two output streams, and the files of the path protocol (hostfs), in a memory
// reserved up front. It is what every Go way of running the tool shares.
package wasm

import (
	"context"
	"errors"
	"fmt"
	"io"
	"runtime/debug"

	"github.com/schemastruct/schemastruct/go/internal/wasm/module"
)

// Config is what one run of the tool gets.
type Config struct {
	Args           []string // the invocation name first
	Stdout, Stderr io.Writer
	// Files, when not nil, are the only files the module can open or stat, by path, read-only
	// (the library's schema in memory). When nil, it opens the host's through hostfs.
	Files map[string][]byte
}

// ErrTrapped is the error of a run that the module did not end by exiting.
var ErrTrapped = errors.New("the module trapped")

// Run runs the tool to its end. It returns the exit status and, when the tool failed, what it
// noted of the failure; an error means the module did not end by exiting: it trapped
// (ErrTrapped), or ctx ended first (ctx.Err()).
//
// The translated code has no way to be interrupted, so it runs on a goroutine of its own,
// which turns a fault into a panic (debug.SetPanicOnFault). When ctx ends, its reserved memory
// is made inaccessible: its next access faults, the goroutine recovers, and the memory is
// freed. Without a reservation (32-bit hosts, systems without mprotect in package syscall), Run
// returns ctx.Err() at once and the run goes on to its end in the background.
func Run(ctx context.Context, config Config) (int, *Failure, error) {
	memory := newMemory(minPages, maxPages)
	h := newHost(config, memory)
	type result struct {
		status  int
		failure *Failure
		err     error
	}
	done := make(chan result, 1)
	go func() {
		var r result
		var record uint32
		defer func() {
			h.closeAll()
			var read func([]byte)
			switch v := recover().(type) {
			case nil:
			case exit:
				r.status = int(v)
				if r.status != 0 {
					read = func(buf []byte) { r.failure = readFailure(buf, record) }
				}
			default:
				r.err = fmt.Errorf("%w: %v", ErrTrapped, v)
			}
			memory.finish(read)
			if ctx.Err() != nil {
				r = result{err: ctx.Err()}
			}
			done <- r
		}()
		if ctx.Done() != nil {
			debug.SetPanicOnFault(true)
		}
		m := module.New(h, h)
		record = uint32(*m.Xschemastruct_failure())
		m.X_start()
	}()
	var r result
	select {
	case r = <-done:
	case <-ctx.Done():
		if !memory.stop() {
			// The run cannot be stopped: it goes on to its end, and its memory is freed then.
			go func() {
				<-done
				memory.free()
			}()
			return 0, nil, ctx.Err()
		}
		r = <-done
	}
	memory.free()
	return r.status, r.failure, r.err
}

// exit is the panic of proc_exit, which ends the module's run.
type exit int32
