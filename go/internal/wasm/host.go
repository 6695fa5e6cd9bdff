package wasm

import (
	"bytes"
	"encoding/binary"
	"io"
	"os"

	"github.com/schemastruct/schemastruct/go/internal/hostfs"
	"github.com/schemastruct/schemastruct/go/internal/wasm/module"
)

// host implements the module's imports: env (its memory) and the WASI preview 1 functions it
// calls. There is no environment, clock or randomness, which the module does not import, and
// no standard input, which the tool never reads. Descriptor 3 is the preopened directory of the
// path protocol (hostfs.GuestName), through which the module opens and stats each path.
type host struct {
	args  []string
	mem   *memory
	files map[string][]byte // Config.Files
	fds   map[int32]*descriptor
	next  int32
}

// descriptor is an open stream or file: one of w, f or r is set.
type descriptor struct {
	w io.Writer     // a standard stream
	f *os.File      // a host file
	r *bytes.Reader // a file of Config.Files
}

const hostDirectory = 3

// WASI numbers of the host's own answers.
const (
	ftUnknown   = 0
	ftBlock     = 1
	ftChar      = 2
	ftDirectory = 3
	ftRegular   = 4
	ftSocket    = 6
	ftSymlink   = 7

	oflagCreat     = 1
	oflagDirectory = 2
	oflagExcl      = 4
	oflagTrunc     = 8
	fdflagAppend   = 1
	fdflagSync     = 16
	lookupFollow   = 1
	rightFdRead    = 1 << 1
	rightFdWrite   = 1 << 6
)

func newHost(config Config, m *memory) *host {
	return &host{
		args:  config.Args,
		mem:   m,
		files: config.Files,
		fds:   map[int32]*descriptor{1: {w: config.Stdout}, 2: {w: config.Stderr}},
		next:  hostDirectory + 1,
	}
}

// closeAll closes the files the module left open.
func (h *host) closeAll() {
	for _, d := range h.fds {
		if d.f != nil {
			_ = d.f.Close()
		}
	}
}

func (h *host) Xmemory() module.Memory { return h.mem }

// The module's memory, each access bounds-checked: a pointer outside it is EFAULT (fault).
func (h *host) bytes(p, n int32) []byte {
	return h.mem.buf[uint32(p) : uint64(uint32(p))+uint64(uint32(n))]
}
func (h *host) putU32(p int32, v uint32) { binary.LittleEndian.PutUint32(h.bytes(p, 4), v) }
func (h *host) putU64(p int32, v uint64) { binary.LittleEndian.PutUint64(h.bytes(p, 8), v) }
func (h *host) u32(p int32) uint32       { return binary.LittleEndian.Uint32(h.bytes(p, 4)) }

// fault turns an access outside the memory into EFAULT; any other panic goes on.
func fault(r *int32) {
	if v := recover(); v != nil {
		if _, ok := v.(interface{ RuntimeError() }); !ok {
			panic(v)
		}
		*r = int32(hostfs.EFAULT)
	}
}

func (h *host) Xargs_sizes_get(argc, size int32) (r int32) {
	defer fault(&r)
	n := 0
	for _, a := range h.args {
		n += len(a) + 1
	}
	h.putU32(argc, uint32(len(h.args)))
	h.putU32(size, uint32(n))
	return 0
}

func (h *host) Xargs_get(argv, buf int32) (r int32) {
	defer fault(&r)
	for i, a := range h.args {
		h.putU32(argv+int32(4*i), uint32(buf))
		b := h.bytes(buf, int32(len(a)+1))
		copy(b, a)
		b[len(a)] = 0
		buf += int32(len(a) + 1)
	}
	return 0
}

func (h *host) Xfd_prestat_get(fd, buf int32) (r int32) {
	defer fault(&r)
	if fd != hostDirectory {
		return int32(hostfs.EBADF)
	}
	h.putU32(buf, 0) // a directory
	h.putU32(buf+4, uint32(len(hostfs.GuestName)))
	return 0
}

func (h *host) Xfd_prestat_dir_name(fd, path, n int32) (r int32) {
	defer fault(&r)
	if fd != hostDirectory {
		return int32(hostfs.EBADF)
	}
	if int(n) < len(hostfs.GuestName) {
		return int32(hostfs.EINVAL)
	}
	copy(h.bytes(path, n), hostfs.GuestName)
	return 0
}

func fileType(mode os.FileMode) uint8 {
	switch {
	case mode.IsRegular():
		return ftRegular
	case mode.IsDir():
		return ftDirectory
	case mode&os.ModeSymlink != 0:
		return ftSymlink
	case mode&os.ModeSocket != 0:
		return ftSocket
	case mode&os.ModeCharDevice != 0:
		return ftChar
	case mode&os.ModeDevice != 0:
		return ftBlock
	}
	return ftUnknown
}

func (h *host) Xfd_fdstat_get(fd, buf int32) (r int32) {
	defer fault(&r)
	var ft uint8 = ftUnknown
	if fd == hostDirectory {
		ft = ftDirectory
	} else {
		d, ok := h.fds[fd]
		if !ok {
			return int32(hostfs.EBADF)
		}
		switch {
		case d.f != nil:
			if st, errno := hostfs.StatFile(d.f); errno == 0 {
				ft = fileType(st.Mode)
			}
		case d.r != nil:
			ft = ftRegular
		}
	}
	b := h.bytes(buf, 24)
	clear(b)
	b[0] = ft
	// Every right, base and inheriting: wasi-libc opens with the rights its directory passes on.
	binary.LittleEndian.PutUint64(b[8:], ^uint64(0))
	binary.LittleEndian.PutUint64(b[16:], ^uint64(0))
	return 0
}

func (h *host) putFilestat(buf int32, st hostfs.Filestat) {
	b := h.bytes(buf, 64)
	clear(b)
	binary.LittleEndian.PutUint64(b[0:], st.Dev)
	binary.LittleEndian.PutUint64(b[8:], st.Ino)
	b[16] = fileType(st.Mode)
	binary.LittleEndian.PutUint64(b[24:], st.Nlink)
	binary.LittleEndian.PutUint64(b[32:], uint64(st.Size))
	for _, at := range []int{40, 48, 56} {
		binary.LittleEndian.PutUint64(b[at:], uint64(st.ModTime))
	}
}

func (h *host) Xfd_filestat_get(fd, buf int32) (r int32) {
	defer fault(&r)
	d, ok := h.fds[fd]
	switch {
	case !ok:
		return int32(hostfs.EBADF)
	case d.f != nil:
		st, errno := hostfs.StatFile(d.f)
		if errno != 0 {
			return int32(errno)
		}
		h.putFilestat(buf, st)
	case d.r != nil:
		h.putFilestat(buf, inMemoryFilestat(d.r.Size()))
	default:
		h.putFilestat(buf, hostfs.Filestat{Mode: os.ModeNamedPipe})
	}
	return 0
}

// inMemoryFilestat is what a file of Config.Files shows: read-only, of its size.
func inMemoryFilestat(size int64) hostfs.Filestat {
	return hostfs.Filestat{Mode: 0o444, Size: size, Nlink: 1}
}

// element is the path element the module sent in the host directory.
func (h *host) element(dirfd, p, n int32) (string, hostfs.Errno) {
	if dirfd != hostDirectory {
		return "", hostfs.EBADF
	}
	return string(h.bytes(p, n)), 0
}

// inMemory is the file of Config.Files that element names.
func (h *host) inMemory(element string) ([]byte, hostfs.Errno) {
	path, errno := hostfs.Decode(element)
	if errno != 0 {
		return nil, errno
	}
	data, ok := h.files[path]
	if !ok {
		return nil, hostfs.ENOENT
	}
	return data, 0
}

func (h *host) Xpath_filestat_get(dirfd, lookup, p, n, buf int32) (r int32) {
	defer fault(&r)
	element, errno := h.element(dirfd, p, n)
	if errno != 0 {
		return int32(errno)
	}
	if h.files != nil {
		data, errno := h.inMemory(element)
		if errno != 0 {
			return int32(errno)
		}
		h.putFilestat(buf, inMemoryFilestat(int64(len(data))))
		return 0
	}
	st, errno := hostfs.Stat(element, lookup&lookupFollow != 0)
	if errno != 0 {
		return int32(errno)
	}
	h.putFilestat(buf, st)
	return 0
}

func (h *host) Xpath_open(dirfd, lookup, p, n, oflags int32, rights, _ int64, fdflags, out int32) (r int32) {
	defer fault(&r)
	element, errno := h.element(dirfd, p, n)
	if errno != 0 {
		return int32(errno)
	}
	read, write := rights&rightFdRead != 0, rights&rightFdWrite != 0
	var d *descriptor
	if h.files != nil {
		data, errno := h.inMemory(element)
		if errno != 0 {
			return int32(errno)
		}
		if write {
			return int32(hostfs.EPERM) // read-only
		}
		d = &descriptor{r: bytes.NewReader(data)}
	} else {
		flags := hostfs.Flags{
			Directory: oflags&oflagDirectory != 0,
			NoFollow:  lookup&lookupFollow == 0,
		}
		switch {
		case read && write:
			flags.OS = os.O_RDWR
		case write:
			flags.OS = os.O_WRONLY
		}
		for _, f := range []struct {
			set bool
			os  int
		}{
			{oflags&oflagCreat != 0, os.O_CREATE},
			{oflags&oflagExcl != 0, os.O_EXCL},
			{oflags&oflagTrunc != 0, os.O_TRUNC},
			{fdflags&fdflagAppend != 0, os.O_APPEND},
			{fdflags&fdflagSync != 0, os.O_SYNC},
		} {
			if f.set {
				flags.OS |= f.os
			}
		}
		f, errno := hostfs.Open(element, flags)
		if errno != 0 {
			return int32(errno)
		}
		d = &descriptor{f: f}
	}
	fd := h.next
	h.next++
	h.fds[fd] = d
	h.putU32(out, uint32(fd))
	return 0
}

func (h *host) Xfd_close(fd int32) int32 {
	d, ok := h.fds[fd]
	if !ok {
		return int32(hostfs.EBADF)
	}
	delete(h.fds, fd)
	if d.f != nil {
		return int32(hostfs.ErrnoOf(d.f.Close()))
	}
	return 0
}

// iovecs calls do with each buffer of the list at iovs, until it returns false.
func (h *host) iovecs(iovs, count int32, do func([]byte) bool) {
	for i := int32(0); i < count; i++ {
		buf := h.bytes(int32(h.u32(iovs+8*i)), int32(h.u32(iovs+8*i+4)))
		if len(buf) > 0 && !do(buf) {
			return
		}
	}
}

func (h *host) Xfd_read(fd, iovs, count, nread int32) (r int32) {
	defer fault(&r)
	d, ok := h.fds[fd]
	if !ok || d.w != nil {
		return int32(hostfs.EBADF)
	}
	var from io.Reader = d.r
	if d.f != nil {
		from = d.f
	}
	total, errno := 0, hostfs.Errno(0)
	h.iovecs(iovs, count, func(buf []byte) bool {
		got, err := from.Read(buf)
		total += got
		if err != nil && err != io.EOF && total == 0 {
			errno = hostfs.ErrnoOf(err)
		}
		return err == nil && got == len(buf)
	})
	if errno == hostfs.EIO && d.f != nil {
		// Windows fails a read of a folder with ERROR_INVALID_FUNCTION; POSIX says EISDIR.
		if st, e := hostfs.StatFile(d.f); e == 0 && st.Mode.IsDir() {
			errno = hostfs.EISDIR
		}
	}
	if errno != 0 {
		return int32(errno)
	}
	h.putU32(nread, uint32(total))
	return 0
}

func (h *host) Xfd_write(fd, iovs, count, nwritten int32) (r int32) {
	defer fault(&r)
	d, ok := h.fds[fd]
	if !ok || d.r != nil {
		return int32(hostfs.EBADF)
	}
	to := d.w
	if d.f != nil {
		to = d.f
	}
	total, errno := 0, hostfs.Errno(0)
	h.iovecs(iovs, count, func(buf []byte) bool {
		got, err := to.Write(buf)
		total += got
		if err != nil && total == 0 {
			errno = hostfs.ErrnoOf(err)
		}
		return err == nil
	})
	if errno != 0 {
		return int32(errno)
	}
	h.putU32(nwritten, uint32(total))
	return 0
}

func (h *host) Xfd_seek(fd int32, offset int64, whence, out int32) (r int32) {
	defer fault(&r)
	d, ok := h.fds[fd]
	if !ok {
		return int32(hostfs.EBADF)
	}
	if whence < 0 || whence > 2 {
		return int32(hostfs.EINVAL)
	}
	var pos int64
	var err error
	switch {
	case d.f != nil:
		pos, err = d.f.Seek(offset, int(whence))
	case d.r != nil:
		pos, err = d.r.Seek(offset, int(whence))
	default:
		return int32(hostfs.ESPIPE)
	}
	if err != nil {
		return int32(hostfs.ErrnoOf(err))
	}
	h.putU64(out, uint64(pos))
	return 0
}

// Xpoll_oneoff is linked in by wasi-libc's sleep, which the tool never calls.
func (h *host) Xpoll_oneoff(_, _, _, _ int32) int32 { return int32(hostfs.ENOSYS) }

func (h *host) Xproc_exit(code int32) { panic(exit(code)) }
