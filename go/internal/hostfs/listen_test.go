package hostfs

import (
	"context"
	"testing"
)

// The listener gives the module the recorded number only in place of wazero's EIO, and only
// for the call that recorded it.
func TestListenerReplacesEIO(t *testing.T) {
	const enoent, epipe = 44, 64
	cases := []struct {
		name    string
		pending uint32
		result  uint64
		want    uint64
	}{
		{"a recorded error behind EIO", epipe, wasiEIO, epipe},
		{"nothing recorded", 0, wasiEIO, wasiEIO},
		{"a number wazero has", epipe, enoent, enoent},
		{"success", epipe, 0, 0},
	}
	for _, c := range cases {
		e := &Errors{}
		ctx := e.Bind(context.Background())
		l := listener{}
		l.Before(ctx, nil, nil, nil, nil)
		e.pending = c.pending
		// wazero's view of the stack holds the parameters' slots too.
		stack := []uint64{c.result, 7, 7, 7}
		l.After(ctx, nil, nil, stack)
		if stack[0] != c.want || stack[1] != 7 {
			t.Errorf("%s: result %d, want %d (stack %v)", c.name, stack[0], c.want, stack)
		}
		if e.pending != 0 {
			t.Errorf("%s: %d still pending for the next call", c.name, e.pending)
		}
	}
	// A run not bound to an Errors is left alone.
	stack := []uint64{wasiEIO}
	listener{}.After(context.Background(), nil, nil, stack)
	if stack[0] != wasiEIO {
		t.Errorf("unbound run: result %d", stack[0])
	}
}
