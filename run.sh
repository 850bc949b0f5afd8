#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor; arguments go to the editor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" >&2
exec "$here/build/src/app/quillmere" "$@"
