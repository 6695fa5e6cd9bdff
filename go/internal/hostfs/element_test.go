package hostfs

import "testing"

func TestDecode(t *testing.T) {
	cases := []struct {
		element string
		want    string
		errno   Errno
	}{
		{element: "", want: ""},
		{element: "schema.json", want: "schema.json"},
		{element: "%25", want: "%"},
		{element: "%2F", want: "/"},
		{element: "%2f", want: "/"},
		{element: "%2Fabs%2Fin.json", want: "/abs/in.json"},
		{element: "100%25%2Fx", want: "100%/x"},
		{element: "%2E", want: "."},
		{element: "%2E%2E", want: ".."},
		{element: "%2E%2E%2Fa", want: "../a"},
		{element: `C:\dir\in.json`, want: `C:\dir\in.json`},
		{element: "na\u00efve %C3 file", want: "na\u00efve \xc3 file"},
		{element: "%00", want: "\x00"},
		{element: "%", errno: EINVAL},
		{element: "a%2", errno: EINVAL},
		{element: "%G0", errno: EINVAL},
		{element: "%0G", errno: EINVAL},
		{element: "%%25", errno: EINVAL},
	}
	for _, c := range cases {
		got, errno := Decode(c.element)
		if got != c.want || errno != c.errno {
			t.Errorf("decode(%q) = %q, %v; want %q, %v", c.element, got, errno, c.want, c.errno)
		}
	}
}
