package main

import (
	"bytes"
	"os"
	"path/filepath"
	"runtime"
	"testing"

	"github.com/schemastruct/schemastruct/go/internal/testenv"
)

// A command-line case, run by the native build and by this front end in the same fresh fixture,
// which must show the same streams and status and leave the same files.
type cliCase struct {
	name string
	args []string // after argv[0]; "{dir}" stands for the fixture's absolute path
	// files are read back after the run and compared (a missing one too).
	files []string
	// modes are set on fixture paths before the run; refused is whether the case needs a user
	// whom those modes refuse (root is refused nothing, so it runs as another user).
	modes   map[string]os.FileMode
	refused bool
	link    bool // needs the symbolic link
	socket  bool // needs a listening socket "sock" in the fixture
	full    bool // needs Linux's /dev/full, where every write fails with ENOSPC
}

var cliCases = []cliCase{
	// Options.
	{name: "usage -h", args: []string{"-h"}},
	{name: "usage --help", args: []string{"--help"}},
	{name: "usage -help=yes", args: []string{"-help=yes"}},
	{name: "unknown flag", args: []string{"-x"}},
	{name: "unknown flag with value", args: []string{"--x=1", "-i", "in.json"}},
	{name: "flag needs an argument", args: []string{"-i"}},
	{name: "bad flag syntax", args: []string{"---i"}},
	{name: "no arguments", args: nil},
	{name: "empty -i", args: []string{"-i="}},
	{name: "-i names a file called -", args: []string{"-i", "-"}},
	{name: "package name that begins with a dash", args: []string{"-i", "in.json", "-p", "-x y"}},
	{name: "scanning stops at a non-option", args: []string{"in.json", "-i", "t.json"}},

	// Input failures.
	{name: "missing file", args: []string{"-i", "missing.json"}},
	{name: "missing folder", args: []string{"-i", "missing/in.json"}},
	{name: "folder as input", args: []string{"-i", "d"}},
	{name: "folder with a separator as input", args: []string{"-i", "d/"}},
	{name: "file with a separator as input", args: []string{"-i", "in.json/"}},
	{name: "below a file", args: []string{"-i", "in.json/x"}},
	{name: "syntax error", args: []string{"-i", "bad.json"}},
	// An error number that WASI runtimes give as EIO: no such device or address.
	{name: "socket as input", args: []string{"-i", "sock"}, socket: true},
	{name: "socket as output", args: []string{"-i", "in.json", "-o", "sock"}, socket: true},
	{name: "no $schema", args: []string{"-i", "nokey.json"}},
	{name: "unreadable file", args: []string{"-i", "locked.json"},
		modes: map[string]os.FileMode{"locked.json": 0}, refused: true},

	// Output failures; none of them may create or change a file.
	{name: "folder as output", args: []string{"-i", "in.json", "-o", "d"}},
	{name: "missing output folder", args: []string{"-i", "in.json", "-o", "missing/out.go"},
		files: []string{"missing/out.go"}},
	{name: "output below a file", args: []string{"-i", "in.json", "-o", "in.json/out.go"},
		files: []string{"in.json"}},
	{name: "output in a read-only folder", args: []string{"-i", "in.json", "-o", "readonly/out.go"},
		files: []string{"readonly/out.go"},
		modes: map[string]os.FileMode{"readonly": 0o555}, refused: true},
	{name: "output the user may write but not read", args: []string{"-i", "in.json", "-o", "writeonly.go"},
		files: []string{"writeonly.go"},
		modes: map[string]os.FileMode{"writeonly.go": 0o222}, refused: true},
	// An error number that WASI runtimes give as EIO: no space left on device.
	{name: "output on a full device", args: []string{"-i", "in.json", "-o", "/dev/full"}, full: true},
	{name: "read failure leaves the output alone", args: []string{"-i", "missing.json", "-o", "t.json"},
		files: []string{"t.json"}},
	{name: "parse failure leaves the output alone", args: []string{"-i", "bad.json", "-o", "t.json"},
		files: []string{"t.json"}},

	// Output written.
	{name: "standard output", args: []string{"-i", "in.json", "-p", "models"}},
	{name: "output file", args: []string{"-i", "in.json", "-o", "out.go", "-p", "models"},
		files: []string{"out.go"}},
	{name: "output replaces a file", args: []string{"-i", "in.json", "-o", "t.json"},
		files: []string{"t.json"}},
	{name: "-o names the input", args: []string{"-i", "in.json", "-o", "in.json"},
		files: []string{"in.json"}},
	{name: "-o names the input another way", args: []string{"-i", "in.json", "-o", "d/../in.json"},
		files: []string{"in.json"}},
	{name: "-o names the input through the absolute path", args: []string{"-i", "in.json", "-o", "{dir}/in.json"},
		files: []string{"in.json"}},

	// Paths.
	{name: "relative path", args: []string{"-i", "d/t.json"}},
	{name: "dot path", args: []string{"-i", "./d/./t.json"}},
	{name: "absolute path", args: []string{"-i", "{dir}/d/t.json"}},
	{name: "absolute missing path", args: []string{"-i", "{dir}/missing.json"}},
	{name: "path through ..", args: []string{"-i", "d/inner/../t.json"}},
	{name: "path starting with ..", args: []string{"-i", "../" + "fixture/in.json"}},
	{name: "spaces and non-ASCII", args: []string{"-i", "sub dir/na\u00efve \u00e9.json", "-o", "sub dir/\u00e9 out.go"},
		files: []string{"sub dir/\u00e9 out.go"}},
	{name: "percent signs", args: []string{"-i", "100%.json", "-o", "50%.go"}, files: []string{"50%.go"}},
	{name: "an encoded slash that is not one", args: []string{"-i", "a%2Fb.json"}},
	{name: "backslash", args: []string{"-i", `back\slash.json`}},
	{name: "symbolic link then ..", args: []string{"-i", "link/../t.json"}, link: true},
	{name: "output through a symbolic link then ..", args: []string{"-i", "in.json", "-o", "link/../t.json"},
		files: []string{"t.json", "d/t.json"}, link: true},
}

func TestAgainstNative(t *testing.T) {
	native := testenv.NativeBinary(t)
	front := goBinary(t)
	// The fixture lies in "fixture" so that "../fixture/..." names it too.
	dir := filepath.Join(t.TempDir(), "fixture")
	if err := os.Mkdir(dir, 0o777); err != nil {
		t.Fatal(err)
	}
	for _, c := range cliCases {
		t.Run(c.name, func(t *testing.T) {
			if c.full {
				if runtime.GOOS != "linux" {
					t.Skip("only Linux has /dev/full")
				}
				if _, err := os.Stat("/dev/full"); err != nil {
					t.Skipf("this system has no /dev/full: %v", err)
				}
			}
			runs := map[string]string{"native": native, "go": front}
			got := map[string]result{}
			files := map[string][][]byte{}
			for _, which := range []string{"native", "go"} {
				haveLink := makeFixture(t, dir)
				if c.link && !haveLink {
					t.Skip("this system refused to make a symbolic link")
				}
				if c.socket {
					defer listenSocket(t, filepath.Join(dir, "sock"))()
				}
				for path, mode := range c.modes {
					if err := os.Chmod(filepath.Join(dir, path), mode); err != nil {
						t.Fatal(err)
					}
				}
				inv := invocation{path: runs[which], name: "schemastruct", dir: dir, args: expand(c.args, dir)}
				if c.refused {
					inv.prepare = refusedUser(t, dir, runs[which])
				}
				got[which] = inv.run(t)
				for _, name := range c.files {
					text, err := os.ReadFile(filepath.Join(dir, filepath.FromSlash(name)))
					if err != nil {
						text = []byte("(" + err.Error() + ")")
						text = bytes.ReplaceAll(text, []byte(dir), []byte("{dir}"))
					}
					files[which] = append(files[which], text)
				}
			}
			if !got["native"].equal(got["go"]) {
				t.Errorf("args %q\nnative: %v\ngo:     %v", c.args, got["native"], got["go"])
			}
			for i, name := range c.files {
				if !bytes.Equal(files["native"][i], files["go"][i]) {
					t.Errorf("%s after the native run: %q\nafter the go run: %q", name, files["native"][i], files["go"][i])
				}
			}
		})
	}
}

// Arguments reach the module as the process got them: argv[0] is shown by the usage listing.
func TestInvocationName(t *testing.T) {
	native := testenv.NativeBinary(t)
	front := goBinary(t)
	for _, name := range []string{"schemastruct", "./odd dir/schema struct", "", "n\u00e4me"} {
		want := invocation{path: native, name: name, args: []string{"-x"}}.run(t)
		got := invocation{path: front, name: name, args: []string{"-x"}}.run(t)
		if !want.equal(got) {
			t.Errorf("argv[0] %q\nnative: %v\ngo:     %v", name, want, got)
		}
	}
}

func expand(args []string, dir string) []string {
	out := make([]string, len(args))
	for i, a := range args {
		out[i] = string(bytes.ReplaceAll([]byte(a), []byte("{dir}"), []byte(dir)))
	}
	return out
}
