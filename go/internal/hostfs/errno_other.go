//go:build !unix && !windows

package hostfs

// wasiNumber knows no error number of this system: wazero's own stand.
func wasiNumberOf(error) (uint32, bool) { return 0, false }
