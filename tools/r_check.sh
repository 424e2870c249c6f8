#!/usr/bin/env bash
# R CMD check --no-manual of the R package a build installed, in BUILD/r/check:
#   tools/r_check.sh BUILD SOURCE
# Its tests run against the build's tarnek-fit. The check's repository is an
# empty one of its own, so that it asks no network of other packages'
# dependencies. Fails on any error or warning of the check (a note is
# reported, not failed: the shared object's size is one).
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
check="$build/r/check"
rm -rf "$check"
mkdir -p "$check/repository/src/contrib"
touch "$check/repository/src/contrib/PACKAGES"
echo "options(repos = c(CRAN = \"file://$check/repository\"))" > "$check/offline.Rprofile"
cd "$check"
R CMD build --no-manual ../tarnekfit > build.log 2>&1 || { cat build.log; exit 1; }
R_PROFILE_USER="$check/offline.Rprofile" TARNEK_SOURCE_DIR="$source" TARNEK_FIT="$build/tarnek-fit" \
  TARNEK_EXACT_NUMBERS="$build/tests/exact_numbers" R_LIBS="$build/r-library" MAKEFLAGS=-j4 \
  R CMD check --no-manual tarnekfit_*.tar.gz
if grep -E "(WARNING|ERROR)$" tarnekfit.Rcheck/00check.log; then
  echo "R CMD check: a warning or an error (see $check/tarnekfit.Rcheck/00check.log)" >&2
  exit 1
fi
