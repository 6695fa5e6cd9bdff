// Package testenv finds what the module's tests compare with, the native build and the shared
// schemas, and runs a check over many schemas at once.
package testenv

import (
	"io/fs"
	"os"
	"path/filepath"
	"runtime"
	"sort"
	"strings"
	"sync"
	"testing"
)

// NativeBinary is the native build to compare with, from SCHEMASTRUCT_NATIVE (which the CI stage
// sets to build/schemastruct); the test is skipped when it is not set.
func NativeBinary(t testing.TB) string {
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

// SharedDir is the folder of the shared test data: SCHEMASTRUCT_SHARED, or by default the folder
// "shared" beside the checkout that holds this module; the test is skipped when there is none.
func SharedDir(t testing.TB) string {
	t.Helper()
	dir := os.Getenv("SCHEMASTRUCT_SHARED")
	if dir == "" {
		_, self, _, _ := runtime.Caller(0)
		// self is go/internal/testenv/testenv.go in the checkout.
		dir = filepath.Join(filepath.Dir(self), "..", "..", "..", "..", "shared")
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

// SchemaFiles lists the .json files below root, relative to it, sorted.
func SchemaFiles(t testing.TB, root string) []string {
	t.Helper()
	var files []string
	err := filepath.WalkDir(root, func(path string, d fs.DirEntry, err error) error {
		if err != nil {
			return err
		}
		if d.Type().IsRegular() && strings.HasSuffix(path, ".json") {
			rel, err := filepath.Rel(root, path)
			if err != nil {
				return err
			}
			files = append(files, rel)
		}
		return nil
	})
	if err != nil && !os.IsNotExist(err) {
		t.Fatal(err)
	}
	sort.Strings(files)
	return files
}

// Workers is how many checks Differences runs at once.
func Workers() int { return runtime.NumCPU() }

// Differences runs check on every file, Workers() at a time, and returns the non-empty texts it
// gave, sorted.
func Differences(files []string, check func(file string) string) []string {
	jobs := make(chan string)
	var mu sync.Mutex
	var differ []string
	var wg sync.WaitGroup
	for range Workers() {
		wg.Add(1)
		go func() {
			defer wg.Done()
			for file := range jobs {
				if d := check(file); d != "" {
					mu.Lock()
					differ = append(differ, d)
					mu.Unlock()
				}
			}
		}()
	}
	for _, f := range files {
		jobs <- f
	}
	close(jobs)
	wg.Wait()
	sort.Strings(differ)
	return differ
}

// Report fails t with the first ten differences and the count of the rest.
func Report(t testing.TB, differ []string) {
	t.Helper()
	for i, d := range differ {
		if i == 10 {
			t.Errorf("and %d more", len(differ)-i)
			break
		}
		t.Error(d)
	}
}
