#!/usr/bin/env bash
# Packs the built tree with cpack, unpacks the package into a scratch root
# (as dpkg -x does) and runs a command verb with the unpacked program: the
# file gets its byte-order mark and the program's data goes to
# $XDG_DATA_HOME/quillmere, not into the package's folders.
set -euo pipefail
cpack=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/out/*.deb)
fail() { echo "FAIL: $*"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
runtime=$(sed 's/#.*//; /^[[:space:]]*$/d; s/[[:space:]]//g' "$(dirname "$0")/../../packaging/runtime-depends.txt")
for needed in libqt6widgets6 gstreamer1.0-plugins-good $runtime; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/quillmere usr/bin/quillmere-markdown usr/share/applications/org.quillmere.Quillmere.desktop \
  usr/share/metainfo/org.quillmere.Quillmere.metainfo.xml usr/share/icons/hicolor/scalable/apps/quillmere.svg \
  usr/share/quillmere/UserData; do
  [ -e "$work/root/$f" ] || fail "package lacks /$f"
done

# What the package put there, to tell afterwards that the program wrote
# nothing into its own folders (directory times are no guide: dpkg-deb -x
# leaves folders without a tar entry of their own at the extraction time).
snapshot() { (cd "$work/root" && find . -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N | sha256sum); }
before=$(snapshot)

mkdir -p "$work/home" "$work/docs dir"
printf 'abc' >"$work/docs dir/a \"b\".txt"
status=0
env -u QUILLMERE_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
  "$work/root/usr/bin/quillmere" "bmu8:$work/docs dir/a \"b\".txt/end" || status=$?
[ "$status" -eq 0 ] || fail "quillmere exited with $status"
[ "$(od -An -tx1 "$work/docs dir/a \"b\".txt" | tr -d ' \n')" = "efbbbf616263" ] || fail "no byte-order mark written"
[ -d "$work/xdg/quillmere/UserData" ] || fail "no data in \$XDG_DATA_HOME/quillmere"
[ ! -e "$work/root/usr/bin/UserData" ] || fail "data written beside the installed program"
[ "$(snapshot)" = "$before" ] || fail "data written into the package's folders"
echo "ok: $(basename "$deb") $(du -h "$deb" | cut -f1)"
