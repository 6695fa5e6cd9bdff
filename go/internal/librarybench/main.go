// Command librarybench times schemastruct.Generate in one process, for bench/go_front_end.sh:
// for each schema file, the median of runs calls with a context that cannot end and with one
// that can, each after one call that is not counted; then how long after its deadline a call on
// the last file returns.
//
// Usage: librarybench RUNS FILE...
// Output: one line per file, "FILE BACKGROUND_SECONDS CANCELLABLE_SECONDS", then
// "deadline LATE_SECONDS".
package main

import (
	"context"
	"errors"
	"fmt"
	"os"
	"slices"
	"strconv"
	"time"

	"github.com/schemastruct/schemastruct/go/schemastruct"
)

func main() {
	if len(os.Args) < 3 {
		fmt.Fprintln(os.Stderr, "usage: librarybench RUNS FILE...")
		os.Exit(2)
	}
	runs, err := strconv.Atoi(os.Args[1])
	if err != nil || runs < 1 {
		fmt.Fprintln(os.Stderr, "librarybench: RUNS must be a positive number")
		os.Exit(2)
	}
	files := os.Args[2:]
	background := context.Background()
	cancellable, cancel := context.WithCancel(background)
	defer cancel()
	var last []byte
	for _, file := range files {
		schema, err := os.ReadFile(file)
		if err != nil {
			fail(err)
		}
		fmt.Println(file, median(background, schema, runs), median(cancellable, schema, runs))
		last = schema
	}
	fmt.Println("deadline", late(last))
}

// median is the median time of runs calls on schema with ctx, after one that is not counted.
func median(ctx context.Context, schema []byte, runs int) float64 {
	times := make([]float64, 0, runs)
	for i := 0; i <= runs; i++ {
		start := time.Now()
		if _, err := schemastruct.Generate(ctx, schema, "main"); err != nil {
			fail(err)
		}
		if i > 0 {
			times = append(times, time.Since(start).Seconds())
		}
	}
	slices.Sort(times)
	return times[len(times)/2]
}

// late is how long after a deadline of 20 ms a call on schema returns; 0 when it ended first.
func late(schema []byte) float64 {
	const deadline = 20 * time.Millisecond
	ctx, cancel := context.WithTimeout(context.Background(), deadline)
	defer cancel()
	start := time.Now()
	_, err := schemastruct.Generate(ctx, schema, "main")
	took := time.Since(start)
	if !errors.Is(err, context.DeadlineExceeded) {
		if err != nil {
			fail(err)
		}
		return 0
	}
	return max(took-deadline, 0).Seconds()
}

func fail(err error) {
	fmt.Fprintln(os.Stderr, "librarybench:", err)
	os.Exit(1)
}
