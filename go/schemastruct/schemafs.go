package schemastruct

import (
	"bytes"
	"io"
	"io/fs"
	"time"
)

// schemaFS is the module's whole file system: the root folder with the schema in it, at
// schemaPath.
type schemaFS []byte

const schemaName = "schema.json"

func (s schemaFS) Open(name string) (fs.File, error) {
	switch name {
	case ".":
		return &rootFolder{schema: s}, nil
	case schemaName:
		return &schemaFile{Reader: bytes.NewReader(s), size: int64(len(s))}, nil
	}
	return nil, &fs.PathError{Op: "open", Path: name, Err: fs.ErrNotExist}
}

type schemaFile struct {
	*bytes.Reader
	size int64
}

func (f *schemaFile) Stat() (fs.FileInfo, error) { return info{name: schemaName, size: f.size}, nil }
func (f *schemaFile) Close() error               { return nil }

type rootFolder struct {
	schema schemaFS
	listed bool
}

func (d *rootFolder) Stat() (fs.FileInfo, error) { return info{name: ".", dir: true}, nil }
func (d *rootFolder) Read([]byte) (int, error) {
	return 0, &fs.PathError{Op: "read", Path: ".", Err: fs.ErrInvalid}
}
func (d *rootFolder) Close() error { return nil }

func (d *rootFolder) ReadDir(n int) ([]fs.DirEntry, error) {
	if d.listed {
		if n > 0 {
			return nil, io.EOF
		}
		return nil, nil
	}
	d.listed = true
	return []fs.DirEntry{fs.FileInfoToDirEntry(info{name: schemaName, size: int64(len(d.schema))})}, nil
}

// info describes the schema or the root folder.
type info struct {
	name string
	size int64
	dir  bool
}

func (i info) Name() string { return i.name }
func (i info) Size() int64  { return i.size }
func (i info) Mode() fs.FileMode {
	if i.dir {
		return fs.ModeDir | 0o555
	}
	return 0o444
}
func (i info) ModTime() time.Time { return time.Time{} }
func (i info) IsDir() bool        { return i.dir }
func (i info) Sys() any           { return nil }
