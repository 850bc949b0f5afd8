#!/usr/bin/env bash
# Fails when a C++ source file differs from what .clang-format makes of it,
# so the style holds without review. Run scripts/format.sh to fix.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
