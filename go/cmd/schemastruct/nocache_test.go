package main

import (
	"os"
	"path/filepath"
	"testing"
)

// The front end compiles nothing at run time: it runs with no home or cache folder it may use,
// and leaves the one it is given as it was.
func TestNoCacheFolder(t *testing.T) {
	work, home := t.TempDir(), t.TempDir()
	if err := os.WriteFile(filepath.Join(work, "in.json"), []byte(personSchema), 0o644); err != nil {
		t.Fatal(err)
	}
	for name, env := range map[string][]string{
		"no variables":     nil,
		"a cache folder":   {"XDG_CACHE_HOME=" + home, "HOME=" + home, "LocalAppData=" + home},
		"a missing folder": {"XDG_CACHE_HOME=" + filepath.Join(home, "missing"), "HOME=" + filepath.Join(home, "missing")},
	} {
		got := invocation{path: goBinary(t), name: "schemastruct", dir: work, args: []string{"-i", "in.json"}, env: env}.run(t)
		if want := (result{stdout: []byte(personGo)}); !got.equal(want) {
			t.Errorf("%s: %v\nwant %v", name, got, want)
		}
	}
	if entries, err := os.ReadDir(home); err != nil || len(entries) > 0 {
		t.Errorf("the run left %d entries in its cache folder (%v)", len(entries), err)
	}
}
