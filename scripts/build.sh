#!/usr/bin/env bash
# Configures once and builds incrementally into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so clones and worktrees share one ccache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j2
