package hostfs

import (
	"io"
	"os"
	"path/filepath"
	"runtime"
	"strings"
	"testing"
)

// encode is what the module sends for a path.
func encode(path string) string {
	element := strings.NewReplacer("%", "%25", "/", "%2F").Replace(path)
	if element == "." || element == ".." {
		element = strings.ReplaceAll(element, ".", "%2E")
	}
	return element
}

// tree makes, in a new working directory:
//
//	in.json, t.json ("top"), sub dir/na\u00efve.json, d/t.json ("d"), d/inner/,
//	and link -> d/inner when the host lets a test make symbolic links.
func tree(t *testing.T) (root string, haveLink bool) {
	t.Helper()
	root = t.TempDir()
	t.Chdir(root)
	write := func(name, text string) {
		t.Helper()
		if err := os.MkdirAll(filepath.Dir(name), 0o777); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(name, []byte(text), 0o666); err != nil {
			t.Fatal(err)
		}
	}
	write("in.json", "in")
	write("t.json", "top")
	write(filepath.Join("sub dir", "na\u00efve.json"), "naive")
	write(filepath.Join("d", "t.json"), "d")
	if err := os.Mkdir(filepath.Join("d", "inner"), 0o777); err != nil {
		t.Fatal(err)
	}
	haveLink = os.Symlink(filepath.Join("d", "inner"), "link") == nil
	return root, haveLink
}

func TestOpenReads(t *testing.T) {
	root, haveLink := tree(t)
	cases := []struct {
		path  string
		want  string
		errno Errno
		link  bool
		posix bool // a name followed by a separator, which Windows answers in its own way
	}{
		{path: "in.json", want: "in"},
		{path: "./in.json", want: "in"},
		{path: filepath.Join(root, "in.json"), want: "in"},
		{path: "sub dir/na\u00efve.json", want: "naive"},
		{path: "sub dir/../in.json", want: "in"},
		{path: "d/inner/../t.json", want: "d"},
		// The kernel resolves ".." after the link, in d; cleaning the path would give t.json.
		{path: "link/../t.json", want: "d", link: true},
		{path: "missing.json", errno: ENOENT},
		{path: "missing/in.json", errno: ENOENT},
		{path: "", errno: ENOENT},
		{path: "in.json/", errno: ENOTDIR, posix: true},
		{path: "in.json/.", errno: ENOTDIR, posix: true},
		{path: "%", errno: ENOENT},
	}
	for _, c := range cases {
		if c.link && !haveLink {
			t.Logf("%q skipped: this host refused to make a symbolic link", c.path)
			continue
		}
		if c.posix && runtime.GOOS == "windows" {
			t.Logf("%q skipped: the native Windows build's answer is the reference there", c.path)
			continue
		}
		f, errno := Open(encode(c.path), Flags{})
		if errno != c.errno {
			t.Errorf("open %q: errno %v, want %v", c.path, errno, c.errno)
		}
		if errno != 0 {
			continue
		}
		got, err := io.ReadAll(f)
		if err := f.Close(); err != nil {
			t.Errorf("close %q: %v", c.path, err)
		}
		if err != nil || string(got) != c.want {
			t.Errorf("read %q: %q, %v; want %q", c.path, got, err, c.want)
		}
	}
}

// Directories open, as typed.
func TestOpenDirectories(t *testing.T) {
	tree(t)
	for _, element := range []string{".", encode("."), encode(".."), "d", encode("d/"), encode("d/inner/..")} {
		f, errno := Open(element, Flags{})
		if errno != 0 {
			t.Errorf("open %q: %v", element, errno)
			continue
		}
		if st, errno := StatFile(f); !st.Mode.IsDir() || errno != 0 {
			t.Errorf("open %q: mode %v, %v", element, st.Mode, errno)
		}
		if err := f.Close(); err != nil {
			t.Errorf("close %q: %v", element, err)
		}
	}
	if _, errno := Open(encode("missing/"), Flags{}); errno != ENOENT {
		t.Errorf("open missing/: %v, want ENOENT", errno)
	}
}

func TestCreate(t *testing.T) {
	tree(t)
	flags := Flags{OS: os.O_RDWR | os.O_CREATE | os.O_TRUNC}
	cases := []struct {
		path  string
		errno Errno
	}{
		{path: "out.go"},
		{path: "sub dir/out \u00e9.go"},
		{path: "in.json"},
		{path: "missing/out.go", errno: ENOENT},
		{path: "d", errno: EISDIR},
		{path: "in.json/out.go", errno: ENOTDIR},
	}
	for _, c := range cases {
		f, errno := Open(encode(c.path), flags)
		if errno != c.errno {
			t.Errorf("create %q: errno %v, want %v", c.path, errno, c.errno)
		}
		if errno != 0 {
			continue
		}
		if _, err := f.Write([]byte("package main\n")); err != nil {
			t.Errorf("write %q: %v", c.path, err)
		}
		if err := f.Close(); err != nil {
			t.Errorf("close %q: %v", c.path, err)
		}
		if got, err := os.ReadFile(c.path); err != nil || string(got) != "package main\n" {
			t.Errorf("%q holds %q, %v", c.path, got, err)
		}
	}
}

func TestStat(t *testing.T) {
	_, haveLink := tree(t)
	if st, errno := Stat(encode("d/../in.json"), true); errno != 0 || !st.Mode.IsRegular() || st.Size != 2 {
		t.Errorf("stat d/../in.json: %+v, %v", st, errno)
	}
	if _, errno := Stat(encode("missing"), true); errno != ENOENT {
		t.Errorf("stat missing: %v, want ENOENT", errno)
	}
	if _, errno := Stat("", false); errno != ENOENT {
		t.Errorf("lstat of the empty path: %v, want ENOENT", errno)
	}
	if !haveLink {
		t.Skip("the link cases: this host refused to make a symbolic link")
	}
	if st, errno := Stat("link", true); errno != 0 || !st.Mode.IsDir() {
		t.Errorf("stat link: %v, %v; want a directory", st.Mode, errno)
	}
	if st, errno := Stat("link", false); errno != 0 || st.Mode&os.ModeSymlink == 0 {
		t.Errorf("lstat link: %v, %v; want a symbolic link", st.Mode, errno)
	}
}
