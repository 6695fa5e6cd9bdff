package main

import (
	"os"
	"path/filepath"
	"testing"
)

const personSchema = `{
  "$schema": "http://json-schema.org/draft-07/schema#",
  "id": "person",
  "properties": {
    "name": {"type": "string"},
    "home": {"type": "object", "properties": {"street": {"type": "string"}}}
  }
}
`

// personGo is what the tool writes for personSchema.
const personGo = "package main\n\ntype Home struct {\n  Street string `json:\"street,omitempty\"`\n}\n\n" +
	"type Person struct {\n  Home *Home `json:\"home,omitempty\"`\n  Name string `json:\"name,omitempty\"`\n}\n"

// The files every run of the command-line table starts from. Modes are set by the cases.
var fixtureFiles = map[string]string{
	"in.json":                        personSchema,
	"t.json":                         `{"$schema": "top", "properties": {"top": {}}}`,
	"d/t.json":                       `{"$schema": "d", "properties": {"d": {}}}`,
	"d/inner/keep":                   "",
	"sub dir/na\u00efve \u00e9.json": personSchema,
	"-":                              personSchema,
	"100%.json":                      personSchema,
	"a%2Fb.json":                     personSchema,
	`back\slash.json`:                personSchema,
	"bad.json":                       `{"$schema": "x", "properties": {`,
	"nokey.json":                     `{"properties": {}}`,
	"locked.json":                    personSchema,
	"readonly/keep":                  "",
	"writeonly.go":                   "old\n",
}

// makeFixture fills dir, emptied first, with fixtureFiles and the link "link" to d/inner; the
// result says whether the link could be made.
func makeFixture(t *testing.T, dir string) (haveLink bool) {
	t.Helper()
	entries, err := os.ReadDir(dir)
	if err != nil {
		t.Fatal(err)
	}
	for _, e := range entries {
		_ = os.Chmod(filepath.Join(dir, e.Name()), 0o777)
		if err := os.RemoveAll(filepath.Join(dir, e.Name())); err != nil {
			t.Fatal(err)
		}
	}
	for name, text := range fixtureFiles {
		path := filepath.Join(dir, filepath.FromSlash(name))
		if err := os.MkdirAll(filepath.Dir(path), 0o777); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(path, []byte(text), 0o666); err != nil {
			t.Fatal(err)
		}
	}
	return os.Symlink(filepath.Join("d", "inner"), filepath.Join(dir, "link")) == nil
}
