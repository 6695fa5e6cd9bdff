package schemastruct

import (
	"bytes"
	"context"
	"io/fs"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"sort"
	"strings"
	"sync"
	"testing"
	"time"
)

// Every shared schema gives, in memory, what the native build writes for it: the Go text, or the
// failure line as the error.
func TestSharedSchemasAgainstNative(t *testing.T) {
	native := os.Getenv("SCHEMASTRUCT_NATIVE")
	if native == "" {
		t.Skip("no native build to compare with: set SCHEMASTRUCT_NATIVE to the path of build/schemastruct")
	}
	shared := os.Getenv("SCHEMASTRUCT_SHARED")
	if shared == "" {
		// The tests run in go/schemastruct; the checkout is two levels up.
		shared = filepath.Join("..", "..", "..", "shared")
	}
	root := filepath.Join(shared, "corpus")
	var files []string
	_ = filepath.WalkDir(root, func(path string, d fs.DirEntry, err error) error {
		if err == nil && d.Type().IsRegular() && strings.HasSuffix(path, ".json") {
			files = append(files, path)
		}
		return nil
	})
	if len(files) == 0 {
		t.Skipf("no shared schemas below %s: set SCHEMASTRUCT_SHARED to the folder that holds corpus/", root)
	}
	started := time.Now()
	jobs := make(chan string)
	var mu sync.Mutex
	var differ []string
	var wg sync.WaitGroup
	for range runtime.NumCPU() {
		wg.Add(1)
		go func() {
			defer wg.Done()
			for path := range jobs {
				schema, err := os.ReadFile(path)
				if err != nil {
					mu.Lock()
					differ = append(differ, err.Error())
					mu.Unlock()
					continue
				}
				var stdout, stderr bytes.Buffer
				cmd := exec.Command(native, "-i", path)
				cmd.Stdout, cmd.Stderr = &stdout, &stderr
				_ = cmd.Run()
				src, err := Generate(context.Background(), schema, "main")
				got := string(src)
				if err != nil {
					got = "error: " + err.Error()
				}
				want := stdout.String()
				if stderr.Len() > 0 {
					want = "error: " + strings.TrimSuffix(stderr.String(), "\n")
				}
				if got != want {
					mu.Lock()
					differ = append(differ, path)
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
	t.Logf("%d of %d schemas equal in %.1f s on %d workers",
		len(files)-len(differ), len(files), time.Since(started).Seconds(), runtime.NumCPU())
	sort.Strings(differ)
	for i, d := range differ {
		if i == 10 {
			t.Errorf("and %d more", len(differ)-i)
			break
		}
		t.Errorf("%s differs", d)
	}
}
