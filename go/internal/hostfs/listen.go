package hostfs

import (
	"context"

	"github.com/tetratelabs/wazero/api"
	"github.com/tetratelabs/wazero/experimental"
)

// wasiEIO is the number wazero returns for every error it has no number of its own for.
const wasiEIO = 29

// carried are the WASI functions that reach the host's own operations.
var carried = map[string]bool{"fd_write": true, "path_open": true, "path_filestat_get": true}

// Listen returns ctx with what instantiating WASI preview 1 needs so that the module gets the
// errors recorded in the Errors its instantiation is bound to (Errors.Bind).
func Listen(ctx context.Context) context.Context {
	return experimental.WithFunctionListenerFactory(ctx, listenerFactory{})
}

type listenerFactory struct{}

func (listenerFactory) NewFunctionListener(def api.FunctionDefinition) experimental.FunctionListener {
	if def.ModuleName() != "wasi_snapshot_preview1" || !carried[def.Name()] {
		return nil
	}
	return listener{}
}

// listener replaces the EIO result of a call by the number the host recorded during the call.
// The result is the errno the function returns, at the top of the stack the call returns with.
type listener struct{}

func (listener) Before(ctx context.Context, _ api.Module, _ api.FunctionDefinition, _ []uint64, _ experimental.StackIterator) {
	if e := errorsOf(ctx); e != nil {
		e.pending = 0
	}
}

func (listener) After(ctx context.Context, _ api.Module, _ api.FunctionDefinition, results []uint64) {
	e := errorsOf(ctx)
	if e == nil {
		return
	}
	if e.pending != 0 && len(results) > 0 && results[0] == wasiEIO {
		results[0] = uint64(e.pending)
	}
	e.pending = 0
}

func (listener) Abort(context.Context, api.Module, api.FunctionDefinition, error) {}
