//go:build !windows

package hostfs

// openErrno is the number of a failed open: the system's own answer.
func openErrno(_ string, _ Flags, err error) Errno { return ErrnoOf(err) }

// statErrno is the number of a failed stat.
func statErrno(err error) Errno { return ErrnoOf(err) }
