// Package wasm holds the tool's WebAssembly module, built for WASI preview 1, and what every Go
// way of running it shares: a runtime with WASI in it and the reading of the module's exit.
package wasm

import (
	"context"
	_ "embed"
	"errors"

	"github.com/tetratelabs/wazero"
	"github.com/tetratelabs/wazero/imports/wasi_snapshot_preview1"
	"github.com/tetratelabs/wazero/sys"
)

// Module is the tool built for wasm32-wasi (scripts/wasm.sh writes it).
//
//go:embed schemastruct.wasm
var Module []byte

// NewRuntime makes a runtime from config and instantiates WASI preview 1 in it with ctx, in the
// background: the caller compiles the module meanwhile (most of a compile that the cache answers
// is wazero reading and checking the module), and calls wait before instantiating it. wait
// returns the instantiation's error; the caller closes the runtime either way.
func NewRuntime(ctx context.Context, config wazero.RuntimeConfig) (r wazero.Runtime, wait func() error) {
	r = wazero.NewRuntimeWithConfig(ctx, config)
	done := make(chan error, 1)
	go func() {
		_, err := wasi_snapshot_preview1.Instantiate(ctx, r)
		done <- err
	}()
	return r, func() error { return <-done }
}

// Compile makes a runtime from config, with WASI, and compiles Module in it. The runtime and
// its WASI are made with hostCtx, which may carry what only they take (a function listener);
// the module is compiled with ctx. The caller closes the runtime, which releases the compiled
// module with it.
func Compile(ctx, hostCtx context.Context, config wazero.RuntimeConfig) (wazero.Runtime, wazero.CompiledModule, error) {
	r, wait := NewRuntime(hostCtx, config)
	compiled, err := r.CompileModule(ctx, Module)
	if werr := wait(); err == nil {
		err = werr
	}
	if err != nil {
		_ = r.Close(ctx)
		return nil, nil, err
	}
	return r, compiled, nil
}

// Run instantiates compiled with config and runs the tool to its end. It returns the exit status
// and, when the tool failed, what it noted of the failure; an error means the module did not end
// by exiting: it trapped, or was stopped.
func Run(ctx context.Context, r wazero.Runtime, compiled wazero.CompiledModule, config wazero.ModuleConfig) (int, *Failure, error) {
	ctx, free := withMemories(ctx)
	defer free()
	// Started by hand, so that the failure record's address is known before the run, and its
	// memory is still there to read after it.
	mod, err := r.InstantiateModule(ctx, compiled, config.WithStartFunctions())
	if err != nil {
		return 0, nil, err
	}
	// Returning from main with status 0 leaves the instance open.
	defer func() { _ = mod.Close(ctx) }()
	record, hasRecord := failureRecord(mod)
	_, err = mod.ExportedFunction("_start").Call(ctx)
	if err == nil {
		return 0, nil, nil
	}
	var exit *sys.ExitError
	if errors.As(err, &exit) && !stopped(exit.ExitCode()) {
		var failure *Failure
		if hasRecord {
			failure = readFailure(mod.Memory(), record)
		}
		return int(exit.ExitCode()), failure, nil
	}
	return 0, nil, err
}

// stopped is whether wazero ended the module for its context, not the module itself.
func stopped(code uint32) bool {
	return code == sys.ExitCodeContextCanceled || code == sys.ExitCodeDeadlineExceeded
}
