#!/bin/sh
# Checks tarnek-fit's fits against the brute-force reference on many
# generated data sets, with a fresh seed unless one is given:
#
#   tools/brute_force_check.sh [SETS] [SEED]      (default 10000 sets, seed from the clock)
#
# Builds the check in ./build (Release), prints each failure and a summary
# per kind of set; exits 1 when anything failed. About 25 ms a set on one core.
set -eu
sets=${1:-10000}
seed=${2:-$(date +%s)}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target brute_force_check >/dev/null
echo "brute_force_check --sets $sets --seed $seed"
exec "$root/build/tests/brute_force_check" --sets "$sets" --seed "$seed"
