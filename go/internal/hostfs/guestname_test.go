package hostfs

import (
	"errors"
	"io/fs"
	"os"
	"regexp"
	"testing"
)

// The module looks for the directory by the name the C++ sources give it; the two must agree.
func TestGuestNameMatchesModule(t *testing.T) {
	const header = "../../../platform/host_path.h"
	text, err := os.ReadFile(header)
	if errors.Is(err, fs.ErrNotExist) {
		t.Skipf("%s is absent (not a checkout of the whole repository): cannot compare GuestName", header)
	}
	if err != nil {
		t.Fatal(err)
	}
	found := regexp.MustCompile(`kHostDirectoryName\s*=\s*"([^"]*)"`).FindSubmatch(text)
	if found == nil {
		t.Fatalf("%s: no kHostDirectoryName = \"...\"", header)
	}
	if name := string(found[1]); name != GuestName {
		t.Errorf("%s names the directory %q, GuestName is %q", header, name, GuestName)
	}
}
