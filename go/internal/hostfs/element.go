package hostfs

// Decode turns the one path element the module sends back into the path the user typed: the
// module writes every '%' as "%25" and every '/' as "%2F" (and "." and ".." with "%2E"), so that
// any WASI runtime, which cleans paths and refuses absolute ones and "..", passes the element
// through untouched. A '%' that is not followed by two hex digits cannot come from the module and is
// refused with EINVAL.
func Decode(element string) (string, Errno) {
	n := 0
	for n < len(element) && element[n] != '%' {
		n++
	}
	if n == len(element) {
		return element, 0
	}
	out := make([]byte, 0, len(element))
	out = append(out, element[:n]...)
	for i := n; i < len(element); i++ {
		c := element[i]
		if c != '%' {
			out = append(out, c)
			continue
		}
		if i+2 >= len(element) {
			return "", EINVAL
		}
		hi, okHi := hexValue(element[i+1])
		lo, okLo := hexValue(element[i+2])
		if !okHi || !okLo {
			return "", EINVAL
		}
		out = append(out, hi<<4|lo)
		i += 2
	}
	return string(out), 0
}

func hexValue(c byte) (byte, bool) {
	switch {
	case '0' <= c && c <= '9':
		return c - '0', true
	case 'A' <= c && c <= 'F':
		return c - 'A' + 10, true
	case 'a' <= c && c <= 'f':
		return c - 'a' + 10, true
	}
	return 0, false
}
