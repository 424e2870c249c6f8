#!/bin/sh
# The peak memory (max RSS) of reading a CSV file of many samples, each of
# 32 rows, through InputDataSets: its samples together (each sample's data
# set given as soon as its rows end) and, for comparison, each file's data
# sets all read first (--whole). The file is generated in /tmp and removed.
#
#   bench/tarnek_fit/input_memory.sh [BUILD_DIR] [SAMPLES...]
#
# BUILD_DIR is a build configured with -DTARNEK_BENCH=ON (build-bench by
# default); SAMPLES 10000 100000 1000000 by default (1,000,000 samples is a
# file of 1.3 GB).
set -eu
build=${1:-build-bench}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 10000 100000 1000000
cmake --build "$build" --target tarnek_fit_read_inputs >/dev/null
reader="$build/bench/tarnek_fit_read_inputs"
dir=$(mktemp -d /tmp/tarnek-input-memory-XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM
df -h "$dir" | tail -n 1

peak() {  # the reader's max RSS in MB, and its elapsed time
    /usr/bin/time -v "$@" 2>"$dir/time" >"$dir/out"
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time")
    elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$dir/time")
    echo "$(( rss / 1024 )) MB max RSS, $elapsed, $(cat "$dir/out")"
}

for samples in "$@"; do
    file="$dir/samples.csv"
    awk -v n="$samples" 'BEGIN {
        print "sample,conc,rate,type"
        for (s = 0; s < n; s++)
            for (r = 0; r < 32; r++)
                printf "sample-%07d,%.8f,%.8f,%d\n", s, 0.005 + 0.0625 * (r % 16), 0.5 + 0.001 * r, r < 16 ? 12 : 13
    }' >"$file"
    echo "== $samples samples, $(du -m "$file" | cut -f1) MB"
    echo "stream: $(peak "$reader" "$file")"
    echo "whole:  $(peak "$reader" --whole "$file")"
    rm -f "$file"
done
