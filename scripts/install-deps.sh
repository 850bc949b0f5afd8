#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need.
# Only missing packages are installed, so a prepared machine pays nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format git
  qt6-base-dev qt6-base-dev-tools libgl-dev libqscintilla2-qt6-dev
  libpcre2-dev libicu-dev libopencc-dev opencc
  libminizip-dev zlib1g-dev libpugixml-dev libsqlite3-dev
  libcmark-gfm-dev libcmark-gfm-extensions-dev cmark-gfm qt6-webengine-dev
  unicode-data python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xclip
  fonts-noto-cjk qt6-translations-l10n
  qt6-multimedia-dev ffmpeg
  appstream desktop-file-utils shared-mime-info dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
