#!/usr/bin/env bash
# Peak memory (max RSS) of tarnek-fit on generated batches of 10^4, 10^5 and
# 10^6 data sets of 32 observations in one CSV with a sample column, with
# --json and --csv, no intervals: the figures the README's table gives.
#   bench/tarnek_fit/batch_memory.sh [BINARY] [COUNTS...]
# The batches are written under $TMPDIR (about 0.7 GB for 10^6) and removed.
set -euo pipefail
binary=${1:-build/tarnek-fit}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(10000 100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {  # COUNT FILE
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
import numpy as np
count, path = int(sys.argv[1]), sys.argv[2]
rng = np.random.default_rng(20261225)
conc = np.array([0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.5, 2.0])
with open(path, "w") as out:
    out.write("sample,conc,rate,type\n")
    for start in range(0, count, 10000):
        n = min(10000, count - start)
        b = 0.1 + 0.1 * rng.random(n)
        k = 0.02 + 0.08 * rng.random(n)
        f = b[:, None] * conc / (k[:, None] + conc)
        r12 = 1.0 - f + 0.015 * rng.standard_normal(f.shape)
        r13 = f + 0.004 * rng.standard_normal(f.shape)
        lines = []
        for i in range(n):
            name = f"s{start + i}"
            lines += [f"{name},{c:g},{r:.6f},12\n" for c, r in zip(conc, r12[i])]
            lines += [f"{name},{c:g},{r:.6f},13\n" for c, r in zip(conc, r13[i])]
        out.write("".join(lines))
PY
}

printf '%-10s %-12s %-10s %s\n' "data sets" "input" "seconds" "max RSS"
for count in "${counts[@]}"; do
  generate "$count" "$work/batch.csv"
  size=$(du -h "$work/batch.csv" | cut -f1)
  /usr/bin/time -f '%e %M' -o "$work/time" "$binary" --quiet --no-intervals \
    --json "$work/out.json" --csv "$work/out.csv" "$work/batch.csv"
  read -r seconds kilobytes < "$work/time"
  printf '%-10s %-12s %-10s %s MB\n' "$count" "$size" "$seconds" "$((kilobytes / 1024))"
  rm -f "$work/batch.csv" "$work/out.json" "$work/out.csv"
done
