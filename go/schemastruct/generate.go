package schemastruct

import (
	"bytes"
	"context"
	"errors"
	"fmt"
	"strings"

	"github.com/schemastruct/schemastruct/go/internal/wasm"
)

// Error is a failure that the tool reports about a schema: it is not a JSON Schema document the
// tool can read, or no Go source can be written for it. Its fields come from the tool itself, not
// from its wording.
type Error struct {
	// Line is what the tool writes on standard error, without the line feed, as in
	// "Failed to parse the input JSON schema with error  JSON schema must have a $schema key".
	Line string
	// Kind is what went wrong.
	Kind Kind
	// Key is the key or name that Line quotes first: the member's key of a type error, the
	// entry's key of a null entry, the refused text of a refused name. It is empty where Line
	// quotes none (or quotes the empty key).
	Key string
	// Position is the byte of the schema that Line is about, where it is about one: the
	// offending byte of a syntax error, the value of a type error or null entry, the key that a
	// refused name comes from. Its Line is 0 where there is none.
	Position Position
}

func (e *Error) Error() string { return e.Line }

// Kind is the kind of an Error.
type Kind string

// The kinds of failure that Generate reports as an Error.
const (
	KindSyntax      Kind = "syntax"       // the schema is not JSON
	KindType        Kind = "type"         // a value of one kind where the tool reads another, as a "type" array
	KindNullEntry   Kind = "null-entry"   // a "properties" or "definitions" entry that is null
	KindNoSchema    Kind = "no-schema"    // the root has no "$schema" text
	KindTooLarge    Kind = "too-large"    // the text and its decoded names pass 4 GiB
	KindRefusedName Kind = "refused-name" // a text that would break out of its place in the Go source
	KindRead        Kind = "read"         // the schema could not be read
	KindInternal    Kind = "internal"     // a fault of the tool
)

// Position is a place in the schema's text.
type Position struct {
	Offset int // in bytes from the start, 0-based
	Line   int // 1-based; a line ends at each line feed
	Column int // 1-based, in bytes from the start of the line
}

// IsValid reports whether the position names a byte, as a Line of 0 does not.
func (p Position) IsValid() bool { return p.Line > 0 }

// schemaPath is the one file the module can open: the schema, in memory.
const schemaPath = "/schema.json"

// Generate returns the Go source for schema, the text of a JSON Schema document, in the package
// packageName, which is written as given, any text. A failure the tool reports is an *Error.
// When ctx ends before the source is done, Generate stops and returns ctx.Err().
func Generate(ctx context.Context, schema []byte, packageName string) ([]byte, error) {
	if strings.IndexByte(packageName, 0) >= 0 {
		return nil, errors.New("schemastruct: the package name holds a NUL byte, which no command line can pass")
	}
	var stdout, stderr bytes.Buffer
	status, failure, err := wasm.Run(ctx, wasm.Config{
		// "-p=" takes the rest of the argument as it is, whatever it begins with.
		Args:   []string{"schemastruct", "-i", schemaPath, "-p=" + packageName},
		Stdout: &stdout,
		Stderr: &stderr,
		Files:  map[string][]byte{schemaPath: schema},
	})
	if ctx.Err() != nil {
		return nil, ctx.Err()
	}
	if err != nil {
		return nil, err
	}
	if status != 0 || stderr.Len() > 0 {
		line := strings.TrimSuffix(stderr.String(), "\n")
		if line == "" {
			return nil, fmt.Errorf("schemastruct: the tool ended with status %d and no message", status)
		}
		return nil, newError(line, failure)
	}
	return stdout.Bytes(), nil
}

// newError is the Error for the tool's message line and the failure it noted, if it noted one.
func newError(line string, failure *wasm.Failure) *Error {
	e := &Error{Line: line}
	if failure != nil {
		e.Kind, e.Key = Kind(failure.Kind), failure.Key
		if failure.Line > 0 {
			e.Position = Position{Offset: failure.Offset, Line: failure.Line, Column: failure.Column}
		}
	}
	return e
}
