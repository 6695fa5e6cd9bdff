package main

// models.go is written from schema.json: run `go generate` after changing the schema. The
// generator is a tool of this module (see go.mod): the go command builds it at the version
// go.mod requires, so nothing else needs installing. With the native tool installed from the
// .deb or the ZIP instead, the directive names it on the PATH and go.mod needs no tool line:
//
//	//go:generate schemastruct -i schema.json -o models.go -p main
//
//go:generate go tool schemastruct -i schema.json -o models.go -p main
