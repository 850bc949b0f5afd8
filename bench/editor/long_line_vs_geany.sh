#!/usr/bin/env bash
# A keystroke in a text that is one very long line, as the user sees it:
# Quillmere and Geany open the same file (default 5 MB of mixed Chinese and
# ASCII text without a line break, UTF-8 with a mark so that both read it as
# UTF-8) under Xvfb with a window manager; the caret goes to the end of the
# line (Ctrl+End) and keys are typed with xdotool, one at a time. A
# keystroke's cost is the CPU time of the program's interface thread
# (/proc/PID/schedstat) in the `window` seconds after the key, less its CPU
# time in as many idle seconds: on a very long line even the blinking caret
# keeps a program busy, so waiting for it to fall idle does not work, and
# the CPU time is what the machine's load inflates least.
#
#   bench/editor/long_line_vs_geany.sh [perf-data folder] [quillmere binary] [bytes] [keys] [window s]
#
# Goal: under 50 ms per keystroke. Geany, openbox and xdotool are installed
# with apt-get when missing (only for this benchmark). Not part of ./test.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
data=$(cd "${1:-$repo/perf-data}" && pwd)
quillmere=${2:-$repo/build/src/app/quillmere}
bytes=${3:-5000000}
keys=${4:-3}
window=${5:-20}
source_text=$data/mixed_utf8_src.txt

[ -f "$source_text" ] || { echo "missing $source_text (see CONTRIBUTING.md)" >&2; exit 1; }
[ -x "$quillmere" ] || { echo "missing $quillmere (build the quillmere target)" >&2; exit 1; }

missing=()
command -v geany >/dev/null || missing+=(geany)
command -v openbox >/dev/null || missing+=(openbox)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$data" "$quillmere" "$bytes" "$keys" "$window"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Without a session bus GTK waits for the accessibility bus on start (about
# 20 s here), which is no part of Geany's cost of loading the file.
export NO_AT_BRIDGE=1

work=$(mktemp -d /tmp/qm-longline-XXXXXX)
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

# Quillmere's data root: the default content, with the large-file size above
# this file so that it is loaded whole, as Geany loads it, without the
# method question. Only the number is replaced: the line keeps its CR LF,
# without which the settings file counts as damaged and a message waits.
mkdir -p "$work/home"
cp -r "$repo/defaults/UserData" "$work/home/UserData"
key=$(printf '[大尺寸文件标准]' | iconv -f UTF-8 -t GBK)
iconv -f GBK -t UTF-8 "$repo/defaults/UserData/SetMe.txt" |
  sed 's/^\[大尺寸文件标准\][0-9]*/[大尺寸文件标准]1000000/' |
  iconv -f UTF-8 -t GBK >"$work/home/UserData/SetMe.txt"
grep -qF "${key}1000000" "$work/home/UserData/SetMe.txt" || { echo "could not set the large-file size" >&2; exit 1; }

# One line of `bytes` bytes, cut on a character boundary, with a UTF-8 mark.
file=$work/long_line.txt
python3 - "$source_text" "$bytes" "$file" <<'EOF'
import sys
text = open(sys.argv[1], encoding="utf-8").read().replace("\r", "").replace("\n", "")
limit = int(sys.argv[2])
line = text.encode("utf-8")[:limit].decode("utf-8", "ignore")
open(sys.argv[3], "wb").write(b"\xef\xbb\xbf" + line.encode("utf-8"))
EOF

now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }
runtime_ns() { local a _; read -r a _ <"/proc/$1/schedstat" || return 1; echo "$a"; }

# Waits until the process's main thread has not run for `quiet` ms, or at
# most `limit` s (a blinking caret on a very long line keeps a program busy).
settle() {
  local pid=$1 quiet_us=$(($2 * 1000)) limit_us=$(($3 * 1000000)) last last_change now start r
  start=$(now_us)
  last=$(runtime_ns "$pid")
  last_change=$start
  while :; do
    sleep 0.05
    now=$(now_us)
    r=$(runtime_ns "$pid") || return 1
    if [ "$r" != "$last" ]; then last=$r; last_change=$now; fi
    [ $((now - last_change)) -ge "$quiet_us" ] && break
    [ $((now - start)) -ge "$limit_us" ] && break
  done
}

# CPU time (ms) the main thread uses in `seconds` s.
cpu_during() {
  local pid=$1 a b
  a=$(runtime_ns "$pid")
  sleep "$2"
  b=$(runtime_ns "$pid")
  echo $(((b - a) / 1000000))
}

window_of() {  # the first window of the pid that has a name holding $2
  local id
  for id in $(xdotool search --pid "$1" 2>/dev/null); do
    if xdotool getwindowname "$id" 2>/dev/null | grep -qF "$2"; then echo "$id"; return 0; fi
  done
  return 1
}

# measure LABEL PROGRAM ARGS...: the CPU time of the interface thread for a
# keystroke, as the thread's run time in the `window` seconds after the key
# less its run time in as many idle seconds (the caret's blinking).
measure() {
  local label=$1
  shift
  "$@" >"$work/$label.log" 2>&1 &
  local pid=$! win="" tries=0
  while [ -z "$win" ]; do
    sleep 0.2
    win=$(window_of "$pid" "long_line") || true
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { echo "$label: no window" >&2; kill "$pid"; return 1; }
  done
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  # Keys go through XTEST to the focused window: events sent to a window
  # (key --window) arrive marked as synthetic, and both programs ignore them.
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  # A click in the middle of the window puts the keyboard focus in the text
  # (Quillmere starts with it elsewhere).
  local geometry width height
  geometry=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
  width=${geometry%x*}
  height=${geometry#*x}
  xdotool mousemove --window "$win" $((width / 2)) $((height / 2)) click 1
  settle "$pid" 1000 "$window" >/dev/null
  xdotool key ctrl+End
  settle "$pid" 1000 "$window" >/dev/null
  local idle
  idle=$(cpu_during "$pid" "$window")
  local times=() i used
  for i in $(seq 1 "$keys"); do
    xdotool key x
    used=$(cpu_during "$pid" "$window")
    times+=($((used > idle ? used - idle : 0)))
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf '%-10s idle %d ms per %d s; CPU per keystroke (ms): %s\n' "$label" "$idle" "$window" "${times[*]}"
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >"$work/$label.median"
}

printf 'one line of %d bytes (UTF-8 with a mark)\n' "$(($(stat -c %s "$file") - 3))"
QUILLMERE_HOME=$work/home measure quillmere "$quillmere" "$file"
measure geany geany --new-instance --config="$work/geany" "$file"
q=$(cat "$work/quillmere.median")
g=$(cat "$work/geany.median")
echo "median CPU per keystroke: quillmere $q ms, geany $g ms  (goal: quillmere < 50 ms)"
