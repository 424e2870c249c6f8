#!/bin/sh
# Makes the README's figures of a compared family from the example data, its
# two replicate series of each isotope as two samples
# (examples/ch4mm-replicates.csv): docs/ch4mm-replicates-forest.svg and
# docs/ch4mm-replicates-curves.svg. The same build gives the same bytes; the
# test FamilyFigureOutputs checks that they are current.
#
#   docs/make-family-figures.sh [path/to/tarnek-fit]   (default build/tarnek-fit)
set -eu
fit=$(realpath "${1:-build/tarnek-fit}")
docs=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$docs/../examples/ch4mm-replicates.csv" "$work/"
(cd "$work" && "$fit" --quiet --compare --plots figures ch4mm-replicates.csv)
cp "$work/figures/family-all-forest.svg" "$docs/ch4mm-replicates-forest.svg"
cp "$work/figures/family-all-curves.svg" "$docs/ch4mm-replicates-curves.svg"
