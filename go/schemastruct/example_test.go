package schemastruct_test

import (
	"context"
	"fmt"
	"log"

	"github.com/schemastruct/schemastruct/go/schemastruct"
)

func Example() {
	schema := []byte(`{
  "$schema": "http://json-schema.org/draft-07/schema#",
  "id": "person",
  "properties": {
    "name": {"type": "string"},
    "age": {"type": "integer"}
  }
}`)
	src, err := schemastruct.Generate(context.Background(), schema, "models")
	if err != nil {
		log.Fatal(err)
	}
	fmt.Print(string(src))
	// Output:
	// package models
	//
	// type Person struct {
	//   Age int `json:"age,omitempty"`
	//   Name string `json:"name,omitempty"`
	// }
}

func ExampleError() {
	_, err := schemastruct.Generate(context.Background(), []byte(`{"properties": {}}`), "main")
	fmt.Println(err)
	// Output:
	// Failed to parse the input JSON schema with error  JSON schema must have a $schema key
}
