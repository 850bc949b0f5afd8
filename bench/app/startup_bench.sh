#!/usr/bin/env bash
# Start-up time: process start to the main window exposed and painted, next
# to a bare Qt window with the editor widget (the floor), in the same run.
#
# Usage: startup_bench.sh <quillmere> <startup_floor> [runs]
#
# Both programs quit on their own once their window is shown (the editor
# does so under QUILLMERE_EXIT_WHEN_SHOWN). Each editor run gets a fresh
# data folder holding UserData/SetMe.txt, so it is an ordinary start; a
# separate line times first starts, where UserData is still to be created.
# Runs alternate between the programs so a busy machine hurts both alike.
# Prints the median wall time of each and the ratio to the floor.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    sed -n '2,12p' "$0" >&2
    exit 2
fi
quillmere=$(realpath "$1")
floor=$(realpath "$2")
runs=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
setme="$here/../../defaults/UserData/SetMe.txt"

# One X server for every run, so its own start-up is not timed.
if [[ -z "${DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    if command -v xvfb-run >/dev/null; then
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$quillmere" "$floor" "$runs"
    fi
    export QT_QPA_PLATFORM=offscreen
fi
display="${QT_QPA_PLATFORM:-xcb on $DISPLAY}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Milliseconds of one run of "$@"; fails when the program does not end with 0.
timed_ms() {
    local start end
    start=$(date +%s%N)
    timeout 30 "$@" >/dev/null 2>"$scratch/stderr" || {
        echo "startup_bench: '$*' failed:" >&2
        cat "$scratch/stderr" >&2
        return 1
    }
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

# A new data folder for one editor run: with SetMe.txt, or empty (first run).
fresh_home() {
    local home
    home=$(mktemp -d "$scratch/home.XXXXXX")
    if [[ $1 == existing ]]; then
        mkdir "$home/UserData"
        cp "$setme" "$home/UserData/SetMe.txt"
    fi
    echo "$home"
}

editor_ms() {
    QUILLMERE_HOME=$(fresh_home "$1") QUILLMERE_EXIT_WHEN_SHOWN=1 timed_ms "$quillmere"
}

# Median of microsecond figures, printed in milliseconds.
median_ms() {
    sort -n | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

# One untimed start of each warms the file cache and the font cache.
editor_ms existing >/dev/null
timed_ms "$floor" >/dev/null

for ((i = 0; i < runs; i++)); do
    timed_ms "$floor" >>"$scratch/floor"
    editor_ms existing >>"$scratch/editor"
    editor_ms first >>"$scratch/first"
done

floor_ms=$(median_ms <"$scratch/floor")
usual_ms=$(median_ms <"$scratch/editor")
first_ms=$(median_ms <"$scratch/first")
ratio() { awk -v a="$1" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }'; }

echo "start-up to window shown, median of $runs runs ($display)"
printf '  %-34s %8s ms\n' "floor (QMainWindow + QsciScintilla)" "$floor_ms"
printf '  %-34s %8s ms  %s x floor (goal <= 1.5)\n' "quillmere" "$usual_ms" "$(ratio "$usual_ms")"
printf '  %-34s %8s ms  %s x floor\n' "quillmere, first run" "$first_ms" "$(ratio "$first_ms")"
