package main

import (
	"fmt"
	"path/filepath"
	"testing"
	"time"

	"github.com/schemastruct/schemastruct/go/internal/testenv"
)

// Every shared schema gives the same standard output, standard error and exit status as the
// native build, byte for byte, each run from the schema's folder tree with its relative path.
func TestSharedSchemasAgainstNative(t *testing.T) {
	native := testenv.NativeBinary(t)
	front := goBinary(t)
	shared := testenv.SharedDir(t)
	for _, folder := range []string{"corpus", "conformance"} {
		t.Run(folder, func(t *testing.T) {
			root := filepath.Join(shared, folder)
			files := testenv.SchemaFiles(t, root)
			if len(files) == 0 {
				t.Skipf("no .json file below %s", root)
			}
			started := time.Now()
			differ := testenv.Differences(files, func(file string) string {
				args := []string{"-i", file}
				want, errNative := invocation{path: native, name: "schemastruct", dir: root, args: args}.exec()
				got, errGo := invocation{path: front, name: "schemastruct", dir: root, args: args}.exec()
				switch {
				case errNative != nil || errGo != nil:
					return fmt.Sprintf("%s: %v, %v", file, errNative, errGo)
				case !want.equal(got):
					return file + "\nnative: " + want.String() + "\ngo:     " + got.String()
				}
				return ""
			})
			t.Logf("%s: %d of %d schemas equal in %.1f s on %d workers", folder,
				len(files)-len(differ), len(files), time.Since(started).Seconds(), testenv.Workers())
			testenv.Report(t, differ)
		})
	}
}
