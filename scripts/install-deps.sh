#!/usr/bin/env bash
# Installs the Debian packages the program, its build and the tests need.
# Only missing packages are installed, so a prepared machine pays nothing.
#   scripts/install-deps.sh         everything ./test.sh needs
#   scripts/install-deps.sh --run   only what building and running the editor needs (./run.sh)
#   scripts/install-deps.sh --list  print the whole list and install nothing
set -euo pipefail
cd "$(dirname "$0")/.."

# Headers and tools the editor and its Markdown converter are built with.
build_packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools libgl-dev libqscintilla2-qt6-dev
  libpcre2-dev libicu-dev libopencc-dev
  libminizip-dev zlib1g-dev libpugixml-dev libsqlite3-dev
  libcmark-gfm-dev libcmark-gfm-extensions-dev qt6-webengine-dev
  qt6-multimedia-dev
)
# What the running editor uses besides its shared libraries.
mapfile -t runtime_packages < <(sed 's/#.*//; /^[[:space:]]*$/d; s/[[:space:]]//g' packaging/runtime-depends.txt)
desktop_packages=(fonts-noto-cjk qt6-translations-l10n ffmpeg)
# The tests, benchmarks and the tools they compare with.
test_packages=(
  git clang-format unicode-data opencc cmark-gfm
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xclip
  appstream dpkg-dev file
)

wanted=("${build_packages[@]}" "${runtime_packages[@]}" "${desktop_packages[@]}")
case "${1:-}" in
  --run) ;;
  --list) printf '%s\n' "${wanted[@]}" "${test_packages[@]}"; exit 0 ;;
  "") wanted+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--run|--list]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
