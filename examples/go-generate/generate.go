package main

// models.go is written from schema.json: run `go generate` after changing the schema.
//go:generate schemastruct -i schema.json -o models.go -p main
