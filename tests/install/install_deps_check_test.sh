#!/usr/bin/env bash
# The install check against a small ninja build of its own: a header whose
# package the given list does not bring, a header no package owns, and the
# same build passing once the package is listed.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/build" "$work/by-hand"
echo '#define BY_HAND 1' >"$work/by-hand/by_hand.h"
printf '#include <zlib.h>\nint main(void) { return zlibVersion()[0] == 0; }\n' >"$work/build/uses_zlib.c"
printf '#include "by_hand.h"\nint by_hand(void) { return BY_HAND; }\n' >"$work/build/uses_by_hand.c"
cat >"$work/build/build.ninja" <<NINJA
rule cc
  command = cc -I$work/by-hand -MD -MF \$out.d -c \$in -o \$out
  depfile = \$out.d
  deps = gcc
build uses_zlib.o: cc uses_zlib.c
NINJA
ninja -C "$work/build" >/dev/null

run() { # expected-status packages
  local status=0
  out=$("$check" "$work/build" --packages "$2" 2>&1) || status=$?
  [ "$status" -eq "$1" ] || fail "with [$2] expected exit $1, got $status: $out"
}

run 1 "build-essential"
[[ $out == *"zlib1g-dev   e.g. /usr/include/z"* ]] || fail "zlib1g-dev not named: $out"
run 0 "build-essential zlib1g-dev"

echo 'build uses_by_hand.o: cc uses_by_hand.c' >>"$work/build/build.ninja"
ninja -C "$work/build" >/dev/null
run 1 "build-essential zlib1g-dev"
[[ $out == *"(no package)"*"$work/by-hand/by_hand.h"* ]] || fail "hand-made header not named: $out"
[[ $out != *"zlib1g-dev"* ]] || fail "a listed package reported: $out"
echo ok
