package schemastruct

import (
	"context"
	"sync"

	"github.com/schemastruct/schemastruct/go/internal/wasm"
	"github.com/tetratelabs/wazero"
)

// shared returns the process's runtime and compiled module, made by the first call. They stay
// for the life of the process; each Generate instantiates the module anew in the runtime.
var shared = sync.OnceValues(func() (runtimeAndModule, error) {
	ctx := context.Background()
	// A call whose context ends must stop the module it runs.
	config := wazero.NewRuntimeConfig().WithCloseOnContextDone(true)
	r, compiled, err := wasm.Compile(ctx, ctx, config)
	return runtimeAndModule{r, compiled}, err
})

type runtimeAndModule struct {
	runtime wazero.Runtime
	module  wazero.CompiledModule
}
