#!/usr/bin/env bash
# Fails when the build compiled against a header that a fresh machine would
# not have: one whose Debian package scripts/install-deps.sh does not install,
# directly or through the dependencies of what it lists, or one that no package
# owns at all (installed by hand). A machine keeps the packages of earlier
# work, so a green build there proves nothing about a fresh one.
#
#   scripts/check-install-deps.sh [build-dir] [--packages "p1 p2 ..."]
#
# The build's own dependency records (ninja -t deps) name every header it
# used; --packages replaces the list read from scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
packages=""
while [ $# -gt 0 ]; do
  case "$1" in
    --packages) packages=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
[ -n "$packages" ] || packages=$(scripts/install-deps.sh --list)

fail() { echo "check-install-deps: $*" >&2; exit 2; }
[ -f "$build/build.ninja" ] || fail "no ninja build in $build (build first)"

build_abs=$(cd "$build" && pwd -P)
here=$(pwd -P)
# Every header outside the source and build trees that some object included.
headers=$(ninja -C "$build" -t deps | awk '/^    \//{print $1}' |
  grep -v -e "^$here/" -e "^$build_abs/" | sort -u)
[ -n "$headers" ] || fail "the build in $build recorded no header dependencies"

# What apt brings with the listed packages (Depends and Pre-Depends, as it installs them).
# shellcheck disable=SC2086
closure=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances $packages | grep -v '^ ' | sed 's/:.*//' | sort -u)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
owners_of() { # paths on stdin -> "package<TAB>path" lines; a path no package owns gives "-<TAB>path"
  cat >"$work/paths"
  { xargs -r dpkg -S <"$work/paths" 2>/dev/null || true; } | grep -v '^diversion' >"$work/owners" || true
  awk -F': ' '
    NR == FNR { wanted[$0] = 1; next }
    NF >= 2 { n = split($1, p, ", "); for (i = 1; i <= n; i++) { sub(/:.*/, "", p[i]); print p[i] "\t" $2 }; owned[$2] = 1 }
    END { for (w in wanted) if (!(w in owned)) print "-\t" w }' "$work/paths" "$work/owners"
}

owned=$(owners_of <<<"$headers")
# A header reached through a symbolic link is owned under its real name.
unowned=$(printf '%s\n' "$owned" | awk -F'\t' '$1=="-"{print $2}')
if [ -n "$unowned" ]; then
  owned=$(printf '%s\n' "$owned" | awk -F'\t' '$1!="-"'
    printf '%s\n' "$unowned" | xargs -r -d '\n' readlink -f | owners_of)
fi

printf '%s\n' "$closure" >"$work/closure"
report=$(printf '%s\n' "$owned" | sort -u | awk -F'\t' '
  NR == FNR { listed[$0] = 1; next }
  $1 == "-" { print "  (no package)   " $2; next }
  !($1 in listed) && !($1 in seen) { seen[$1] = 1; print "  " $1 "   e.g. " $2 }' "$work/closure" -)
if [ -n "$report" ]; then
  echo "check-install-deps: the build used headers that scripts/install-deps.sh does not bring;"
  echo "a fresh machine cannot build this tree:"
  printf '%s\n' "$report"
  exit 1
fi
echo "check-install-deps: every header of the build ($(wc -l <<<"$headers") files) comes from a listed package"
