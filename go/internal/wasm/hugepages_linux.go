package wasm

import "syscall"

// adviseHugePages asks Linux to back the reservation with huge pages where it can (transparent
// huge pages set to "madvise", as many systems have it): a module that reads a large document
// writes hundreds of megabytes of memory, and with 4 KiB pages a fifth of its time goes to page
// faults. Where huge pages are off, or always on, this changes nothing.
func adviseHugePages(all []byte) {
	_ = syscall.Madvise(all, syscall.MADV_HUGEPAGE)
}
