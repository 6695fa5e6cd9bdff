package main

import (
	"os"
	"path/filepath"
	"testing"
)

// nativeBinary is the native build to compare with, from SCHEMASTRUCT_NATIVE (which the CI
// stage sets to build/schemastruct).
func nativeBinary(t *testing.T) string {
	t.Helper()
	path := os.Getenv("SCHEMASTRUCT_NATIVE")
	if path == "" {
		t.Skip("no native build to compare with: set SCHEMASTRUCT_NATIVE to the path of build/schemastruct")
	}
	path, err := filepath.Abs(path)
	if err != nil {
		t.Fatal(err)
	}
	if _, err := os.Stat(path); err != nil {
		t.Fatalf("SCHEMASTRUCT_NATIVE: %v", err)
	}
	return path
}

// sharedDir is the folder of the shared test data: SCHEMASTRUCT_SHARED, or by default the
// folder "shared" beside the checkout that holds this module.
func sharedDir(t *testing.T) string {
	t.Helper()
	dir := os.Getenv("SCHEMASTRUCT_SHARED")
	if dir == "" {
		// The tests run in go/cmd/schemastruct; the checkout is three levels up.
		dir = filepath.Join("..", "..", "..", "..", "shared")
	}
	dir, err := filepath.Abs(dir)
	if err != nil {
		t.Fatal(err)
	}
	if info, err := os.Stat(dir); err != nil || !info.IsDir() {
		t.Skipf("no shared test data at %s: set SCHEMASTRUCT_SHARED to the folder that holds corpus/", dir)
	}
	return dir
}
