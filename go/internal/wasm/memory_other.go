//go:build !unix && !windows

package wasm

import (
	"errors"

	"github.com/tetratelabs/wazero/experimental"
)

// canReserve is false: this system has no reserve, and wazero's own memories are used.
const canReserve = false

func reserve(uint64) (experimental.LinearMemory, error) {
	return nil, errors.New("no reservation on this system")
}
