package schemastruct_test

import (
	"context"
	"errors"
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
	schema := []byte(`{
  "$schema": "http://json-schema.org/draft-04/schema#",
  "properties": {"email": {"type": ["string", "null"]}}
}`)
	_, err := schemastruct.Generate(context.Background(), schema, "main")
	var e *schemastruct.Error
	if errors.As(err, &e) {
		fmt.Println(e)
		fmt.Println(e.Kind, e.Key, e.Position.Line, e.Position.Column)
	}
	// Output:
	// Failed to parse the input JSON schema with error  type error: cannot read a JSON array into a text (key "type")
	// type type 3 36
}
