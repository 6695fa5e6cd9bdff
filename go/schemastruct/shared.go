package schemastruct

import (
	"context"
	"sync"

	"github.com/schemastruct/schemastruct/go/internal/wasm"
	"github.com/tetratelabs/wazero"
)

// The process's runtimes and compiled modules, each made by the first call that needs it. They
// stay for the life of the process; each Generate instantiates the module anew in one of them.
//
// A module compiled to stop when its call's context ends checks for that at every loop and call,
// which makes a large schema take more than twice as long (0.91 against 0.38 s on 50 MB here), so
// only a call whose context can end runs in that one.
var (
	plain       = sync.OnceValues(func() (runtimeAndModule, error) { return compile(false) })
	cancellable = sync.OnceValues(func() (runtimeAndModule, error) { return compile(true) })
)

// shared returns the runtime and module for a call with ctx.
func shared(ctx context.Context) (runtimeAndModule, error) {
	if ctx.Done() == nil { // context.Background and the like never end
		return plain()
	}
	return cancellable()
}

func compile(closeOnDone bool) (runtimeAndModule, error) {
	ctx := context.Background()
	config := wazero.NewRuntimeConfig().WithCloseOnContextDone(closeOnDone)
	r, compiled, err := wasm.Compile(ctx, ctx, config)
	return runtimeAndModule{r, compiled}, err
}

type runtimeAndModule struct {
	runtime wazero.Runtime
	module  wazero.CompiledModule
}
