//go:build !unix

package hostfs

// Neither flag is in os.OpenFile here: a folder opened as a file fails when read, and symbolic
// links are followed.
const (
	noFollow  = 0
	directory = 0
)
