package main

import (
	"context"
	"os"
	"path/filepath"

	"github.com/schemastruct/schemastruct/go/internal/hostfs"
	"github.com/schemastruct/schemastruct/go/internal/wasm"
	"github.com/tetratelabs/wazero"
)

// cacheDir is the folder of the compiled module's cache; wazero keeps a folder per version and
// system of its own inside.
func cacheDir() (string, error) {
	base, err := os.UserCacheDir()
	if err != nil {
		return "", err
	}
	return filepath.Join(base, "schemastruct"), nil
}

// compile compiles the module through the cache in dir, which saves most of the start-up time
// after the first run. The cache may only ever make a run faster: when dir is empty, cannot be
// made, cannot be written, or holds an entry that cannot be read back, the module is compiled
// without it.
func compile(ctx context.Context, dir string) (wazero.Runtime, wazero.CompiledModule, error) {
	if dir != "" {
		if r, compiled, ok := compileCached(ctx, dir); ok {
			return r, compiled, nil
		}
	}
	return compileWith(ctx, wazero.NewRuntimeConfig())
}

// compileWith makes the runtime from config, with WASI listened to for the host's errors
// (hostfs.Listen), and compiles the module in it.
func compileWith(ctx context.Context, config wazero.RuntimeConfig) (wazero.Runtime, wazero.CompiledModule, error) {
	return wasm.Compile(ctx, hostfs.Listen(ctx), config)
}

// compileCached is compileWith through a cache in dir; false when that cannot be had.
func compileCached(ctx context.Context, dir string) (wazero.Runtime, wazero.CompiledModule, bool) {
	cache, err := wazero.NewCompilationCacheWithDir(dir)
	if err != nil {
		return nil, nil, false
	}
	r, wait := wasm.NewRuntime(hostfs.Listen(ctx), wazero.NewRuntimeConfig().WithCompilationCache(cache))
	compiled, err := r.CompileModule(ctx, wasm.Module)
	if err != nil {
		// When only storing the entry failed, the runtime holds the compiled code and the second
		// request finds it there.
		compiled, err = r.CompileModule(ctx, wasm.Module)
	}
	werr := wait()
	if err == nil && werr == nil {
		return r, compiled, true
	}
	_ = r.Close(ctx)
	_ = cache.Close(ctx)
	if err != nil {
		forgetEntries(dir)
	}
	return nil, nil, false
}

// forgetEntries removes the folders that wazero keeps its entries in (one per wazero version and
// system) below dir: an entry that cannot be read back fails every run that finds it, and with
// the folder gone the next run writes it anew. Anything else in dir belongs to other programs.
func forgetEntries(dir string) {
	folders, _ := filepath.Glob(filepath.Join(dir, "wazero-*"))
	for _, folder := range folders {
		_ = os.RemoveAll(folder)
	}
}
