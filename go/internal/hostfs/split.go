package hostfs

import "runtime"

// hostRules is whether paths follow Windows' rules on this host.
var hostRules = rules{windows: runtime.GOOS == "windows"}

// rules are the path rules of one operating system family.
type rules struct {
	windows bool
}

func (r rules) isSeparator(c byte) bool {
	return c == '/' || (r.windows && c == '\\')
}

func (r rules) separator() string {
	if r.windows {
		return `\`
	}
	return "/"
}

// split cuts a path as typed into the directory that wazero's sysfs.DirFS is made of and the name
// it opens there, so that the two joined name what the path names under the host's own rules,
// relative to the working directory. Nothing is cleaned: "a/../b" goes to the kernel as typed,
// which resolves ".." after following a symbolic link "a", as the native tool sees it.
//
// The directory keeps its separator, which DirFS then adds nothing to, so the join gives the
// path back byte for byte. Separators that end the path stay with the name ("a/b/" must fail on
// a file b). DirFS treats the names "" and "." as the directory itself and drops its last
// separator, which would turn "C:\" into "C:" (the working directory of drive C); those become
// "./", which names the same directory. A relative path without a separator is opened in ".",
// and on Windows one that starts with a drive ("C:name") in "C:.", the working directory of that
// drive, so the drive stays with the directory.
func (r rules) split(path string) (dir, base string) {
	volume := 0
	if r.windows && len(path) >= 2 && path[1] == ':' {
		volume = 2
	}
	end := len(path)
	for end > volume && r.isSeparator(path[end-1]) {
		end--
	}
	cut := -1
	for i := end - 1; i >= volume; i-- {
		if r.isSeparator(path[i]) {
			cut = i
			break
		}
	}
	switch {
	case cut >= 0:
		dir, base = path[:cut+1], path[cut+1:]
	case end == volume && end < len(path):
		// A root: the separators alone, or behind a drive.
		dir, base = path, ""
	case volume > 0:
		return path[:volume] + ".", path[volume:]
	default:
		return ".", path
	}
	if base == "" || base == "." {
		base = "." + r.separator()
	}
	return dir, base
}

// join is the path that sysfs.DirFS(dir) opens for base, for a dir and base from split.
func (r rules) join(dir, base string) string {
	if base == "" {
		return dir
	}
	if !r.isSeparator(dir[len(dir)-1]) {
		dir += r.separator()
	}
	return dir + base
}
