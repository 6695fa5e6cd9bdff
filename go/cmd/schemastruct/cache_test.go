package main

import (
	"bytes"
	"os"
	"os/exec"
	"path/filepath"
	"testing"
)

// cacheRun runs the front end on personSchema with its cache below base and checks that the
// run did its work.
func cacheRun(t *testing.T, work, base string, prepare func(*exec.Cmd) error) {
	t.Helper()
	got := invocation{path: goBinary(t), name: "schemastruct", dir: work, args: []string{"-i", "in.json"},
		env: cacheEnv(base), prepare: prepare}.run(t)
	if want := (result{stdout: []byte(personGo)}); !got.equal(want) {
		t.Errorf("with the cache below %s: %v\nwant %v", base, got, want)
	}
}

// cacheTree makes root/work with the schema in it, and returns it with root/cache.
func cacheTree(t *testing.T) (work, base string) {
	t.Helper()
	root := t.TempDir()
	work, base = filepath.Join(root, "work"), filepath.Join(root, "cache")
	for _, dir := range []string{work, base} {
		if err := os.Mkdir(dir, 0o755); err != nil {
			t.Fatal(err)
		}
	}
	if err := os.WriteFile(filepath.Join(work, "in.json"), []byte(personSchema), 0o644); err != nil {
		t.Fatal(err)
	}
	return work, base
}

// cacheEntries are the files of the compilation cache below base.
func cacheEntries(t *testing.T, base string) []string {
	t.Helper()
	entries, err := filepath.Glob(filepath.Join(base, "schemastruct", "wazero-*", "*"))
	if err != nil {
		t.Fatal(err)
	}
	return entries
}

// A cache that cannot be used never fails a run: the module is compiled instead.
func TestUnusableCache(t *testing.T) {
	t.Parallel()
	cases := []struct {
		name string
		// setup makes the cache below base unusable; the run is refused what the modes refuse.
		setup   func(t *testing.T, work, base string) (cacheBase string)
		refused bool
	}{
		{name: "cache folder below a regular file", setup: func(t *testing.T, _, base string) string {
			file := filepath.Join(base, "file")
			if err := os.WriteFile(file, []byte("kept"), 0o644); err != nil {
				t.Fatal(err)
			}
			return filepath.Join(file, "cache")
		}},
		{name: "cache folder that is a file", setup: func(t *testing.T, _, base string) string {
			if err := os.WriteFile(filepath.Join(base, "schemastruct"), []byte("kept"), 0o644); err != nil {
				t.Fatal(err)
			}
			return base
		}},
		{name: "read-only cache folder", refused: true, setup: func(t *testing.T, _, base string) string {
			if err := os.Mkdir(filepath.Join(base, "schemastruct"), 0o555); err != nil {
				t.Fatal(err)
			}
			return base
		}},
		{name: "read-only folder of the entries", refused: true, setup: func(t *testing.T, work, base string) string {
			// A run that may write leaves the folders, then its entry is taken away.
			cacheRun(t, work, base, nil)
			entries := cacheEntries(t, base)
			if len(entries) == 0 {
				t.Fatalf("no cache entry below %s", base)
			}
			for _, entry := range entries {
				if err := os.Remove(entry); err != nil {
					t.Fatal(err)
				}
			}
			if err := os.Chmod(filepath.Dir(entries[0]), 0o555); err != nil {
				t.Fatal(err)
			}
			return base
		}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			t.Parallel()
			work, base := cacheTree(t)
			cacheBase := c.setup(t, work, base)
			var prepare func(*exec.Cmd) error
			if c.refused {
				prepare = refusedUser(t, work, goBinary(t))
			}
			cacheRun(t, work, cacheBase, prepare)
			if c.refused && len(cacheEntries(t, base)) != 0 {
				t.Errorf("a cache entry was written where the user may not write: %v", cacheEntries(t, base))
			}
		})
	}
}

// An entry that cannot be read back costs one compile: the run compiles the module, and the
// next run writes a good entry again.
func TestCorruptCacheEntry(t *testing.T) {
	t.Parallel()
	cases := []struct {
		name    string
		corrupt func(entry []byte) []byte
	}{
		{"garbage", func([]byte) []byte { return bytes.Repeat([]byte("garbage "), 512) }},
		{"empty", func([]byte) []byte { return nil }},
		{"cut in half", func(entry []byte) []byte { return entry[:len(entry)/2] }},
		{"one byte changed in the header", func(entry []byte) []byte {
			entry = bytes.Clone(entry)
			entry[0] ^= 0xff
			return entry
		}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			t.Parallel()
			work, base := cacheTree(t)
			cacheRun(t, work, base, nil)
			entries := cacheEntries(t, base)
			if len(entries) == 0 {
				t.Fatalf("no cache entry below %s", base)
			}
			corrupted := map[string][]byte{}
			for _, entry := range entries {
				good, err := os.ReadFile(entry)
				if err != nil {
					t.Fatal(err)
				}
				corrupted[entry] = c.corrupt(good)
				if err := os.WriteFile(entry, corrupted[entry], 0o600); err != nil {
					t.Fatal(err)
				}
			}
			cacheRun(t, work, base, nil)
			cacheRun(t, work, base, nil)
			entries = cacheEntries(t, base)
			if len(entries) == 0 {
				t.Error("no cache entry was written anew")
			}
			for _, entry := range entries {
				if text, err := os.ReadFile(entry); err == nil && bytes.Equal(text, corrupted[entry]) {
					t.Errorf("%s still holds the corrupt entry", entry)
				}
			}
		})
	}
}
