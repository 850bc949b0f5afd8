#!/usr/bin/env bash
# Configures once and builds incrementally into ./build.
#   scripts/build.sh         everything: the editor, tests, benchmarks
#   scripts/build.sh --run   only the editor and its Markdown converter
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so clones and worktrees share one ccache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

if [ "${1:-}" = --run ]; then
  # A tree configured for the tests stays so; a new one skips them, since
  # their packages may be missing (install-deps.sh --run leaves them out).
  if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF
  fi
  cmake --build build -j2 --target quillmere
  exit
fi

if ! grep -qs '^QM_BUILD_TESTS:BOOL=ON' build/CMakeCache.txt || ! grep -qs '^QM_BUILD_BENCH:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON
fi
cmake --build build -j2
