package main

import (
	"fmt"
	"io/fs"
	"os"
	"path/filepath"
	"runtime"
	"sort"
	"strings"
	"sync"
	"testing"
	"time"
)

// Every shared schema gives the same standard output, standard error and exit status as the
// native build, byte for byte, each run from the schema's folder tree with its relative path.
func TestSharedSchemasAgainstNative(t *testing.T) {
	native := nativeBinary(t)
	front := goBinary(t)
	shared := sharedDir(t)
	for _, folder := range []string{"corpus", "conformance"} {
		t.Run(folder, func(t *testing.T) {
			root := filepath.Join(shared, folder)
			files := schemaFiles(t, root)
			if len(files) == 0 {
				t.Skipf("no .json file below %s", root)
			}
			started := time.Now()
			differ := compareAll(root, files, native, front)
			elapsed := time.Since(started)
			t.Logf("%s: %d of %d schemas equal in %.1f s on %d workers",
				folder, len(files)-len(differ), len(files), elapsed.Seconds(), workers())
			for i, d := range differ {
				if i == 10 {
					t.Errorf("and %d more", len(differ)-i)
					break
				}
				t.Error(d)
			}
		})
	}
}

func workers() int { return runtime.NumCPU() }

// compareAll runs both binaries on files, in parallel, and returns what differs.
func compareAll(root string, files []string, native, front string) []string {
	jobs := make(chan string)
	var mu sync.Mutex
	var differ []string
	var wg sync.WaitGroup
	for range workers() {
		wg.Add(1)
		go func() {
			defer wg.Done()
			for file := range jobs {
				args := []string{"-i", file}
				want, errNative := invocation{path: native, name: "schemastruct", dir: root, args: args}.exec()
				got, errGo := invocation{path: front, name: "schemastruct", dir: root, args: args}.exec()
				var d string
				switch {
				case errNative != nil || errGo != nil:
					d = fmt.Sprintf("%s: %v, %v", file, errNative, errGo)
				case !want.equal(got):
					d = file + "\nnative: " + want.String() + "\ngo:     " + got.String()
				default:
					continue
				}
				mu.Lock()
				differ = append(differ, d)
				mu.Unlock()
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

// schemaFiles lists the .json files below root, relative to it.
func schemaFiles(t *testing.T, root string) []string {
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
	return files
}
