package schemastruct

import (
	"bytes"
	"context"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"testing"
	"time"

	"github.com/schemastruct/schemastruct/go/internal/testenv"
)

// Every shared schema gives, in memory, what the native build writes for it: the Go text, or the
// failure line as the error.
func TestSharedSchemasAgainstNative(t *testing.T) {
	native := testenv.NativeBinary(t)
	root := filepath.Join(testenv.SharedDir(t), "corpus")
	files := testenv.SchemaFiles(t, root)
	if len(files) == 0 {
		t.Skipf("no shared schemas below %s: set SCHEMASTRUCT_SHARED to the folder that holds corpus/", root)
	}
	started := time.Now()
	differ := testenv.Differences(files, func(file string) string {
		path := filepath.Join(root, file)
		schema, err := os.ReadFile(path)
		if err != nil {
			return err.Error()
		}
		var stdout, stderr bytes.Buffer
		cmd := exec.Command(native, "-i", path)
		cmd.Stdout, cmd.Stderr = &stdout, &stderr
		_ = cmd.Run()
		src, err := Generate(context.Background(), schema, "main")
		got := string(src)
		if err != nil {
			got = "error: " + err.Error()
		}
		want := stdout.String()
		if stderr.Len() > 0 {
			want = "error: " + strings.TrimSuffix(stderr.String(), "\n")
		}
		if got != want {
			return file + " differs"
		}
		return ""
	})
	t.Logf("%d of %d schemas equal in %.1f s on %d workers",
		len(files)-len(differ), len(files), time.Since(started).Seconds(), testenv.Workers())
	testenv.Report(t, differ)
}
