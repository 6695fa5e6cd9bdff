//go:build darwin || freebsd || netbsd || dragonfly

package wasm

// adviseHugePages does nothing: only Linux is advised (hugepages_linux.go).
func adviseHugePages([]byte) {}
