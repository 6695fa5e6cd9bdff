package schemastruct

import (
	"bytes"
	"context"
	"errors"
	"fmt"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"strconv"
	"strings"
	"sync"
	"testing"
	"time"
)

const personSchema = `{"$schema": "x", "id": "person", "properties": {"name": {"type": "string"}}}`

// Any text is a package name, those that look like options too.
func TestPackageNames(t *testing.T) {
	for _, name := range []string{"main", "", "-x", "--", "-h", "p=q", "=", "two words", "na\u00efve", "%s"} {
		src, err := Generate(context.Background(), []byte(personSchema), name)
		if err != nil {
			t.Errorf("package %q: %v", name, err)
			continue
		}
		if want := "package " + name + "\n"; !bytes.HasPrefix(src, []byte(want+"\n")) {
			t.Errorf("package %q: the text begins %q", name, firstLine(src))
		}
	}
	if _, err := Generate(context.Background(), []byte(personSchema), "a\x00b"); err == nil {
		t.Error("a package name with a NUL byte was taken")
	}
}

func firstLine(b []byte) []byte {
	if i := bytes.IndexByte(b, '\n'); i >= 0 {
		return b[:i+1]
	}
	return b
}

// The failures are the tool's: the same line, as an *Error, that the command writes, with the
// kind, the key and the place that the tool gives with it. A document too large, an unreadable
// schema and a fault of the tool cannot be brought about from here.
func TestFailures(t *testing.T) {
	native := os.Getenv("SCHEMASTRUCT_NATIVE")
	cases := []struct {
		name   string
		schema string
		kind   Kind
		key    string
		at     Position
		line   string // the line, where it does not depend on the parser's wording
	}{
		{name: "no $schema", schema: `{"properties": {}}`, kind: KindNoSchema,
			line: "Failed to parse the input JSON schema with error  JSON schema must have a $schema key"},
		{name: "empty", schema: ``, kind: KindSyntax, at: Position{0, 1, 1}},
		{name: "syntax error", schema: "{\"$schema\": \"x\",\n \"properties\": {", kind: KindSyntax,
			at: Position{33, 2, 17}},
		{name: "not an object", schema: `[1, 2]`, kind: KindType, at: Position{0, 1, 1}},
		{name: "a type array", schema: `{"$schema": "x", "type": ["object", "null"]}`, kind: KindType,
			key: "type", at: Position{25, 1, 26}},
		{name: "a null entry", schema: `{"$schema": "x", "definitions": {"a": null}}`, kind: KindNullEntry,
			key: "a", at: Position{38, 1, 39}},
		{name: "a refused name", schema: "{\"$schema\": \"x\", \"properties\": {\"a`b\": {}}}",
			kind: KindRefusedName, key: "A`b", at: Position{33, 1, 34}},
		{name: "a byte-order mark", schema: "\ufeff" + personSchema, kind: KindSyntax, at: Position{0, 1, 1}},
	}
	for _, c := range cases {
		_, err := Generate(context.Background(), []byte(c.schema), "main")
		var failure *Error
		if !errors.As(err, &failure) {
			t.Errorf("%s: %v, want an *Error", c.name, err)
			continue
		}
		want := c.line
		if native != "" {
			want = nativeLine(t, native, c.schema)
		}
		if want != "" && failure.Line != want {
			t.Errorf("%s: %q\nwant %q", c.name, failure.Line, want)
		}
		if bytes.ContainsRune([]byte(failure.Line), '\n') {
			t.Errorf("%s: the line holds a line feed: %q", c.name, failure.Line)
		}
		if failure.Kind != c.kind || failure.Key != c.key || failure.Position != c.at {
			t.Errorf("%s: kind %q, key %q, at %+v; want %q, %q, %+v",
				c.name, failure.Kind, failure.Key, failure.Position, c.kind, c.key, c.at)
		}
	}
}

// nativeLine is the line the native build writes for schema, without its line feed.
func nativeLine(t *testing.T, native, schema string) string {
	t.Helper()
	path := filepath.Join(t.TempDir(), "schema.json")
	if err := os.WriteFile(path, []byte(schema), 0o644); err != nil {
		t.Fatal(err)
	}
	var stderr bytes.Buffer
	cmd := exec.Command(native, "-i", path)
	cmd.Stderr = &stderr
	_ = cmd.Run()
	return string(bytes.TrimSuffix(stderr.Bytes(), []byte("\n")))
}

// Calls run side by side, each with its own instance; run with -race.
func TestConcurrentCalls(t *testing.T) {
	const calls = 16
	var wg sync.WaitGroup
	errs := make(chan error, calls)
	for i := range calls {
		wg.Add(1)
		go func() {
			defer wg.Done()
			name := fmt.Sprintf("p%d", i)
			schema := fmt.Sprintf(`{"$schema": "x", "id": "t%d", "properties": {"f%d": {"type": "integer"}}}`, i, i)
			src, err := Generate(context.Background(), []byte(schema), name)
			want := fmt.Sprintf("package %s\n\ntype T%d struct {\n  F%d int `json:\"f%d,omitempty\"`\n}\n", name, i, i, i)
			if err != nil || string(src) != want {
				errs <- fmt.Errorf("call %d: %q, %v; want %q", i, src, err, want)
			}
		}()
	}
	wg.Wait()
	close(errs)
	for err := range errs {
		t.Error(err)
	}
}

// A context that can end runs the call on a goroutine that its end stops, one that cannot runs
// it on the caller's: both give the same text.
func TestContextsThatCanEndAndThatCannot(t *testing.T) {
	withCancel, cancel := context.WithCancel(context.Background())
	defer cancel()
	withTimeout, cancelTimeout := context.WithTimeout(context.Background(), time.Hour)
	defer cancelTimeout()
	want, err := Generate(context.Background(), []byte(personSchema), "main")
	if err != nil {
		t.Fatal(err)
	}
	for name, ctx := range map[string]context.Context{"cancel": withCancel, "timeout": withTimeout, "todo": context.TODO()} {
		if got, err := Generate(ctx, []byte(personSchema), "main"); err != nil || !bytes.Equal(got, want) {
			t.Errorf("%s: %q, %v; want %q", name, got, err, want)
		}
	}
}

// A deadline that passes while the module runs ends the call with the context's error, within
// 50 ms, and on 64-bit hosts with the instance stopped: its goroutine is gone when the call returns.
func TestDeadlineStopsALongCall(t *testing.T) {
	var schema strings.Builder
	schema.WriteString(`{"$schema": "x", "properties": {`)
	for i := 0; i < 100000; i++ {
		fmt.Fprintf(&schema, `"field_%d": {"type": "string", "description": "a field of a large schema"},`, i)
	}
	schema.WriteString(`"last": {}}}`)
	goroutines := runtime.NumGoroutine()
	ctx, cancel := context.WithTimeout(context.Background(), 10*time.Millisecond)
	defer cancel()
	if _, err := Generate(ctx, []byte(schema.String()), "main"); !errors.Is(err, context.DeadlineExceeded) {
		t.Errorf("a call past its deadline: %v, want %v", err, context.DeadlineExceeded)
	}
	deadline, _ := ctx.Deadline()
	if late := time.Since(deadline); late > 50*time.Millisecond {
		t.Errorf("the call returned %v after its deadline, want 50 ms at most", late)
	}
	// The instance's goroutine hands over its result as it ends, so it may take a moment to go.
	for wait := time.Now(); strconv.IntSize == 64 && runtime.NumGoroutine() > goroutines; {
		if time.Since(wait) > 50*time.Millisecond {
			t.Errorf("%d goroutines after the call, %d before: the instance still runs", runtime.NumGoroutine(), goroutines)
			break
		}
		runtime.Gosched()
	}
}

func TestCanceledContext(t *testing.T) {
	ctx, cancel := context.WithCancel(context.Background())
	cancel()
	if _, err := Generate(ctx, []byte(personSchema), "main"); !errors.Is(err, context.Canceled) {
		t.Errorf("a canceled context: %v, want %v", err, context.Canceled)
	}
}
