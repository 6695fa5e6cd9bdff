package schemastruct

import (
	"bytes"
	"context"
	"errors"
	"fmt"
	"strings"

	"github.com/schemastruct/schemastruct/go/internal/wasm"
	"github.com/tetratelabs/wazero"
)

// Error is a failure that the tool reports about a schema: it is not a JSON Schema document the
// tool can read, or no Go source can be written for it.
type Error struct {
	// Line is what the tool writes on standard error, without the line feed, as in
	// "Failed to parse the input JSON schema with error  JSON schema must have a $schema key".
	Line string
}

func (e *Error) Error() string { return e.Line }

// schemaPath is where the schema lies in the module's file system, which holds nothing else.
const schemaPath = "/schema.json"

// Generate returns the Go source for schema, the text of a JSON Schema document, in the package
// packageName, which is written as given, any text. A failure the tool reports is an *Error.
// When ctx ends before the source is done, Generate stops and returns ctx.Err().
func Generate(ctx context.Context, schema []byte, packageName string) ([]byte, error) {
	if strings.IndexByte(packageName, 0) >= 0 {
		return nil, errors.New("schemastruct: the package name holds a NUL byte, which no command line can pass")
	}
	m, err := shared(ctx)
	if err != nil {
		return nil, err
	}
	var stdout, stderr bytes.Buffer
	config := wazero.NewModuleConfig().
		WithName(""). // instances without a name may run side by side
		// "-p=" takes the rest of the argument as it is, whatever it begins with.
		WithArgs("schemastruct", "-i", schemaPath, "-p="+packageName).
		WithStdout(&stdout).
		WithStderr(&stderr).
		WithFSConfig(wazero.NewFSConfig().WithFSMount(schemaFS(schema), "/"))
	status, err := wasm.Run(ctx, m.runtime, m.module, config)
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
		return nil, &Error{Line: line}
	}
	return stdout.Bytes(), nil
}
