// Decodes JSON documents into the structs that schemastruct wrote and encodes them again, so
// that the JSON names and omitempty of the generated tags are checked by encoding/json itself.
package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"os"

	"roundtrip/sensor"
	"roundtrip/shop"
)

type roundTrip struct {
	name  string
	value func() interface{}
	input string
	want  string
}

var cases = []roundTrip{
	{"zero values are dropped", func() interface{} { return &shop.Address{} },
		`{"street_name":"","house_number":0,"ZIP":"","line2":""}`, `{}`},
	{"tag names, in the byte order of the Go names", func() interface{} { return &shop.Address{} },
		`{"ZIP":"10115","street_name":"Main","house_number":7,"line2":"b"}`,
		`{"house_number":7,"line2":"b","street_name":"Main","ZIP":"10115"}`},
	{"every kind of field", func() interface{} { return &shop.Order{} },
		`{"order_id":"A-1","total":12.5,"item_count":3,"paid":true,"tags":["x",1],` +
			`"meta":{"k":"v"},"ship_to":{"street_name":"Main"},"unknown":1,` +
			`"customer":{"full_name":"Ann","vip":false,"billing":{"iban":"DE00","v_2":2}}}`,
		`{"customer":{"billing":{"iban":"DE00","v_2":2},"full_name":"Ann"},"item_count":3,` +
			`"meta":{"k":"v"},"order_id":"A-1","paid":true,"ship_to":{"street_name":"Main"},` +
			`"tags":["x",1],"total":12.5}`},
	{"a $ref is a value, an inline object a pointer", func() interface{} { return &shop.Order{} },
		`{"customer":{},"tags":[],"meta":null}`, `{"customer":{},"ship_to":{}}`},
	{"root without id", func() interface{} { return &sensor.Root{} },
		`{"last":{"value_c":-1.5,"sensor_id_2":0,"ok":true},"history":[],"label_":"x"}`,
		`{"label_":"x","last":{"ok":true,"value_c":-1.5}}`},
	{"the tag decides the JSON name", func() interface{} { return &sensor.Reading{} },
		`{"Sensorid2":5,"sensor_id_2":6}`, `{"sensor_id_2":6}`},
}

func run(c roundTrip) error {
	v := c.value()
	if err := json.Unmarshal([]byte(c.input), v); err != nil {
		return fmt.Errorf("decode: %v", err)
	}
	got, err := json.Marshal(v)
	if err != nil {
		return fmt.Errorf("encode: %v", err)
	}
	if !bytes.Equal(got, []byte(c.want)) {
		return fmt.Errorf("got %s, want %s", got, c.want)
	}
	return nil
}

func main() {
	failed := 0
	for _, c := range cases {
		if err := run(c); err != nil {
			fmt.Printf("FAIL %s: %v\n", c.name, err)
			failed++
		}
	}
	fmt.Printf("%d of %d round trips passed\n", len(cases)-failed, len(cases))
	if failed > 0 {
		os.Exit(1)
	}
}
