package hostfs

import (
	"context"
	"io"
	"os"
)

// Errors hands the module the host's own error number where wazero has none for it. wazero's
// WASI knows twenty error numbers and gives the module EIO for every other, so a write to a
// closed pipe would read "input/output error" where the tool says "broken pipe", and a full disk
// the same. The host's own operations (the streams from Writer, the opens and stats of the FS,
// the writes and close of an output file) record the OS error of a failure, and a listener on
// the WASI functions that reach them (see Listen) gives the module that error's WASI number in
// place of the EIO the call returns.
//
// One Errors serves one module instance, whose calls come one at a time.
type Errors struct {
	pending uint32 // the WASI number of the error the current call met, or 0
}

// Bind returns ctx with e, for the instantiation of the module whose errors e carries.
func (e *Errors) Bind(ctx context.Context) context.Context {
	return context.WithValue(ctx, errorsKey{}, e)
}

type errorsKey struct{}

func errorsOf(ctx context.Context) *Errors {
	e, _ := ctx.Value(errorsKey{}).(*Errors)
	return e
}

// record keeps the error of a failed operation for the call in progress.
func (e *Errors) record(err error) {
	if e == nil {
		return
	}
	if wasi, ok := wasiNumberOf(err); ok {
		e.pending = wasi
	}
}

// Writer returns f as the module's standard output or error, with its write failures recorded.
// The module gets a plain writer, not the file: wazero then leaves waiting on a full pipe to
// Go, and takes a stream that was closed before the process started instead of refusing to
// start.
func (e *Errors) Writer(f *os.File) io.Writer {
	return &stream{f: f, errors: e}
}

type stream struct {
	f      *os.File
	errors *Errors
}

func (s *stream) Write(p []byte) (int, error) {
	n, err := s.f.Write(p)
	if err != nil {
		s.errors.record(err)
	}
	return n, err
}
