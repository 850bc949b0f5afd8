#!/usr/bin/env bash
# A keystroke in a text that is one very long line, as the user sees it:
# Quillmere and Geany open the same file (default 5 MB of mixed Chinese and
# ASCII text without a line break, UTF-8 with a mark so that both read it as
# UTF-8) under Xvfb with a window manager; the caret goes to the end of the
# line (Ctrl+End) and keys are typed with xdotool, one at a time. A
# keystroke's time runs from sending the key until the program's user-
# interface thread stops using the CPU (its run time in /proc/PID/schedstat
# has not grown for 150 ms), so a keystroke that is quick to show but sets
# off slow work afterwards counts in full.
#
#   bench/editor/long_line_vs_geany.sh [perf-data folder] [quillmere binary] [bytes] [keys]
#
# Goal: under 50 ms per keystroke. Geany, openbox and xdotool are installed
# with apt-get when missing (only for this benchmark). Not part of ./test.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
data=$(cd "${1:-$repo/perf-data}" && pwd)
quillmere=${2:-$repo/build/src/app/quillmere}
bytes=${3:-5000000}
keys=${4:-8}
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
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$data" "$quillmere" "$bytes" "$keys"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

work=$(mktemp -d /tmp/qm-longline-XXXXXX)
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

mkdir -p "$work/home"
cp -r "$repo/defaults/UserData" "$work/home/UserData"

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
runtime_ns() { local a; read -r a _ <"/proc/$1/schedstat"; echo "$a"; }

# Waits until the process's main thread has not run for `quiet` ms; prints
# the time of its last run (microseconds since the epoch).
settle() {
  local pid=$1 quiet_us=$(($2 * 1000)) last last_change now
  last=$(runtime_ns "$pid")
  last_change=$(now_us)
  while :; do
    sleep 0.005
    now=$(now_us)
    local r
    r=$(runtime_ns "$pid") || return 1
    if [ "$r" != "$last" ]; then last=$r; last_change=$now; fi
    [ $((now - last_change)) -ge "$quiet_us" ] && break
  done
  echo "$last_change"
}

window_of() {  # the first window of the pid that has a name holding $2
  local id
  for id in $(xdotool search --pid "$1" 2>/dev/null); do
    if xdotool getwindowname "$id" 2>/dev/null | grep -qF "$2"; then echo "$id"; return 0; fi
  done
  return 1
}

# measure LABEL PROGRAM ARGS...
measure() {
  local label=$1
  shift
  "$@" >"$work/$label.log" 2>&1 &
  local pid=$! win="" tries=0
  while [ -z "$win" ]; do
    sleep 0.2
    win=$(window_of "$pid" "long_line") || true
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || { echo "$label: no window" >&2; kill "$pid"; return 1; }
  done
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  settle "$pid" 1000 >/dev/null
  xdotool key --window "$win" ctrl+End
  settle "$pid" 500 >/dev/null
  local times=() i start end
  for i in $(seq 1 "$keys"); do
    start=$(now_us)
    xdotool key --window "$win" x
    end=$(settle "$pid" 150)
    times+=($(((end - start) / 1000)))
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
  printf '%-10s keystrokes (ms, sorted): %s\n' "$label" "$sorted"
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >"$work/$label.median"
}

printf 'one line of %d bytes (UTF-8 with a mark)\n' "$(($(stat -c %s "$file") - 3))"
QUILLMERE_HOME=$work/home measure quillmere "$quillmere" "$file"
measure geany geany --new-instance --config="$work/geany" "$file"
q=$(cat "$work/quillmere.median")
g=$(cat "$work/geany.median")
echo "median keystroke: quillmere $q ms, geany $g ms  (goal: quillmere < 50 ms)"
