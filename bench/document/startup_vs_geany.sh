#!/usr/bin/env bash
# The user's view of a large file, under Xvfb: from process start until the
# window shows the 100 MiB GBK text and the CPU has settled (utime + stime
# of the process no longer growing for 300 ms), and the peak resident memory
# (VmHWM), for Quillmere opening big_gbk.txt as its first argument, and in
# the same run for Geany opening the same text converted to UTF-8.
# Goal: time <= 1.0 x Geany's, peak memory <= 0.8 x Geany's. Each program
# runs `rounds` times (default 3), alternating, and every round's ratio is
# printed, so that the spread of a busy machine shows.
#
#   bench/document/startup_vs_geany.sh [perf-data folder] [quillmere binary] [rounds]
#
# Geany and a window manager (openbox: both programs get activated as on a
# desktop, and Quillmere opens its file at the window's first activation,
# which a bare X server never gives) are installed with apt-get when
# missing; they are needed only here. Not part of ./test.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
data=$(cd "${1:-$repo/perf-data}" && pwd)
quillmere=${2:-$repo/build/src/app/quillmere}
rounds=${3:-3}
gbk_file=$data/big_gbk.txt

[ -f "$gbk_file" ] || { echo "missing $gbk_file (see CONTRIBUTING.md)" >&2; exit 1; }
[ -x "$quillmere" ] || { echo "missing $quillmere (build the quillmere target)" >&2; exit 1; }

missing=()
command -v geany >/dev/null || missing+=(geany)
command -v openbox >/dev/null || missing+=(openbox)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$data" "$quillmere" "$rounds"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Without a session bus GTK waits for the accessibility bus on start (about
# 20 s here), which is no part of Geany's cost of loading the file.
export NO_AT_BRIDGE=1

work=$(mktemp -d /tmp/qm-startup-XXXXXX)
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1  # the window manager takes over the screen

# Quillmere's data root: the default content, with the large-file size above
# this file so that it is loaded whole, as Geany loads it, without the
# method question.
mkdir -p "$work/home"
cp -r "$repo/defaults/UserData" "$work/home/UserData"
key=$(printf '[大尺寸文件标准]' | iconv -f UTF-8 -t GBK)
iconv -f GBK -t UTF-8 "$repo/defaults/UserData/SetMe.txt" |
  sed 's/^\[大尺寸文件标准\].*/[大尺寸文件标准]1000000/' |
  iconv -f UTF-8 -t GBK >"$work/home/UserData/SetMe.txt"
grep -qF "${key}1000000" "$work/home/UserData/SetMe.txt" || { echo "could not set the large-file size" >&2; exit 1; }

utf8_file=$work/big_utf8.txt
iconv -f GBK -t UTF-8 "$gbk_file" >"$utf8_file"
cat "$gbk_file" "$utf8_file" >/dev/null  # both start from the page cache

# The polling loop starts no process of its own (no subshells either),
# except the window lookup every fifth round, so that it costs the measured
# program as little as possible.
mkfifo "$work/tick"
exec 9<>"$work/tick"
nap() { read -r -t "$1" -u 9 || true; }

now=0
clock() { local t=${EPOCHREALTIME/./}; now=$((t / 1000)); }

cpu=0
cpu_ticks() {  # utime + stime of process $1 into $cpu
  local stat
  read -r stat <"/proc/$1/stat" || return 1
  set -- ${stat##*) }
  cpu=$((${12} + ${13}))
}

peak_mib() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

window_named() { xwininfo -root -tree 2>/dev/null | grep -aqF "$1"; }

# measure LABEL TITLE-PART PROGRAM ARGS...: the time until a window whose
# title holds TITLE-PART is there (Quillmere names the file as its load
# starts, Geany once it is loaded), the time until the CPU settled after
# that, the CPU time and the peak memory.
measure() {
  local label=$1 title=$2
  shift 2
  local start shown="" last_cpu=-1 last_change polls=0
  clock
  start=$now
  "$@" >"$work/$label.log" 2>&1 &
  local pid=$!
  last_change=$start
  while :; do
    nap 0.02
    clock
    cpu_ticks "$pid" || { echo "$label: the program ended early:" >&2; cat "$work/$label.log" >&2; return 1; }
    if [ "$cpu" != "$last_cpu" ]; then last_cpu=$cpu; last_change=$now; fi
    if [ -z "$shown" ] && [ $((polls++ % 5)) -eq 0 ] && window_named "$title"; then shown=$now; fi
    if [ -n "$shown" ] && [ $((now - last_change)) -ge 300 ]; then break; fi
    if [ $((now - start)) -gt 180000 ]; then
      echo "$label: no settled window after 180 s" >&2
      kill "$pid"
      return 1
    fi
  done
  local peak settled=$((last_change - start))
  peak=$(peak_mib "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$settled" -ge $((shown - start)) ] || settled=$((shown - start))
  printf '%-10s window %6d ms   settled %6d ms   CPU %6d ms   peak %5d MiB\n' \
    "$label" $((shown - start)) "$settled" $((last_cpu * 1000 / $(getconf CLK_TCK))) "$peak"
  echo "$settled $peak" >"$work/$label.result"
}

printf 'GBK file %s: %d MiB; UTF-8 copy for Geany: %d MiB\n' "$gbk_file" \
  $(($(stat -c %s "$gbk_file") / 1048576)) $(($(stat -c %s "$utf8_file") / 1048576))

for round in $(seq 1 "$rounds"); do
  QUILLMERE_HOME=$work/home measure quillmere "$(basename "$gbk_file")" "$quillmere" "$gbk_file"
  measure geany "$(basename "$utf8_file")" geany --new-instance --config="$work/geany" "$utf8_file"
  read -r q_time q_peak <"$work/quillmere.result"
  read -r g_time g_peak <"$work/geany.result"
  awk -v r="$round" -v qt="$q_time" -v gt="$g_time" -v qp="$q_peak" -v gp="$g_peak" 'BEGIN {
    printf "round %d  quillmere / geany: time %.2f, peak memory %.2f  (goal: time <= 1.00, memory <= 0.80)\n", r, qt / gt, qp / gp }'
done
