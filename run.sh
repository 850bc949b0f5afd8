#!/usr/bin/env bash
# Installs what is missing, builds the editor, and starts it; arguments go to the editor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" --run
"$here/scripts/build.sh" --run >&2
exec "$here/build/src/app/quillmere" "$@"
