package hostfs

import "testing"

// Both families' rules are checked on every host: they are plain text work.
func TestSplit(t *testing.T) {
	posix, windows := rules{}, rules{windows: true}
	cases := []struct {
		rules     rules
		path      string
		dir, base string
	}{
		{posix, "in.json", ".", "in.json"},
		{posix, "-", ".", "-"},
		{posix, "a/in.json", "a/", "in.json"},
		{posix, "a/../in.json", "a/../", "in.json"},
		{posix, "../in.json", "../", "in.json"},
		{posix, "a//in.json", "a//", "in.json"},
		{posix, "/in.json", "/", "in.json"},
		{posix, "/abs/dir/in.json", "/abs/dir/", "in.json"},
		{posix, "sub dir/na\u00efve.json", "sub dir/", "na\u00efve.json"},
		// A separator at the end stays with the name, where it demands a directory.
		{posix, "a/", ".", "a/"},
		{posix, "a/b//", "a/", "b//"},
		// The names that DirFS would take for its own directory.
		{posix, ".", ".", "."},
		{posix, "..", ".", ".."},
		{posix, "a/.", "a/", "./"},
		{posix, "a/..", "a/", ".."},
		{posix, "/", "/", "./"},
		{posix, "//", "//", "./"},
		{posix, "/.", "/", "./"},
		// Only '/' separates, and a colon is a plain character.
		{posix, `a\in.json`, ".", `a\in.json`},
		{posix, `C:\in.json`, ".", `C:\in.json`},
		{posix, "C:in.json", ".", "C:in.json"},

		{windows, "in.json", ".", "in.json"},
		{windows, `a\in.json`, `a\`, "in.json"},
		{windows, "a/in.json", "a/", "in.json"},
		{windows, `a/b\in.json`, `a/b\`, "in.json"},
		{windows, `a\b/in.json`, `a\b/`, "in.json"},
		{windows, `a\..\in.json`, `a\..\`, "in.json"},
		{windows, `a\`, ".", `a\`},
		{windows, `a\.`, `a\`, `.\`},
		{windows, `\in.json`, `\`, "in.json"},
		{windows, `\`, `\`, `.\`},
		{windows, `C:\in.json`, `C:\`, "in.json"},
		{windows, `C:\dir\in.json`, `C:\dir\`, "in.json"},
		{windows, "C:/dir/in.json", "C:/dir/", "in.json"},
		{windows, `C:\`, `C:\`, `.\`},
		{windows, "C:/", "C:/", `.\`},
		// A drive without a separator names a path relative to that drive's working directory.
		{windows, "C:in.json", "C:.", "in.json"},
		{windows, "C:", "C:.", ""},
		{windows, "C:.", "C:.", "."},
		{windows, `C:dir\`, "C:.", `dir\`},
		{windows, `C:dir\in.json`, `C:dir\`, "in.json"},
		{windows, `\\server\share\in.json`, `\\server\share\`, "in.json"},
		{windows, `\\server\share`, `\\server\`, "share"},
		{windows, `\\?\C:\long\in.json`, `\\?\C:\long\`, "in.json"},
		{windows, "sub dir\\na\u00efve.json", `sub dir\`, "na\u00efve.json"},
	}
	for _, c := range cases {
		dir, base := c.rules.split(c.path)
		if dir != c.dir || base != c.base {
			t.Errorf("split(%q, windows=%v) = %q, %q; want %q, %q",
				c.path, c.rules.windows, dir, base, c.dir, c.base)
		}
	}
}
