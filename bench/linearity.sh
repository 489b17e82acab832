#!/bin/bash
# Cost of the profile program against the size of the deck: 100, 200, 400 and 800 sections
# at 14 profiles, then 1, 7 and 14 profiles at 800 sections (100 ground points a section).
# Each deck is run several times and the best elapsed time kept (a shared machine adds
# noise). Beside each figure: the time the straight line through the origin and the smallest
# deck of its series predicts, and how far above that line the figure lies.
# Usage: bench/linearity.sh [path/to/korw] [runs]
set -e
here=$(cd "$(dirname "$0")" && pwd)
korw=${1:-$here/../build/profile/korw}
case $korw in /*) ;; *) korw=$(pwd)/$korw ;; esac
[ -x "$korw" ] || { echo "no profile program at $korw" >&2; exit 1; }
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
best_ms() {  # nsec nprof -> best elapsed milliseconds
  awk -v NSEC="$1" -v NPTS=100 -v NPROF="$2" -f "$here/profile_deck.awk" > "$work/deck.dat"
  best=
  i=0
  while [ "$i" -lt "$runs" ]; do
    # The shell's own clock around the run: no process started to read a clock is timed.
    (cd "$work" && rm -f TAPE* deck.out
     t0=$EPOCHREALTIME
     "$korw" INPUT=deck.dat OUTPUT=deck.out < /dev/null > /dev/null 2>&1
     t1=$EPOCHREALTIME
     awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f\n", (b - a) * 1e6 }') > "$work/us"
    us=$(cat "$work/us")
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
    i=$((i + 1))
  done
  echo "$best"
}
series() {  # label, then pairs "nsec nprof units"
  label=$1; shift
  base=
  printf '%-10s %8s %10s %10s %8s\n' "$label" "units" "best ms" "linear ms" "above"
  for spec in "$@"; do
    set -- $spec
    us=$(best_ms "$1" "$2")
    units=$3
    if [ -z "$base" ]; then base=$us; base_units=$units; fi
    awk -v us="$us" -v b="$base" -v u="$units" -v bu="$base_units" -v n="$1" -v p="$2" \
      'BEGIN { lin = b * u / bu; printf "%4dx%-5d %8d %10.1f %10.1f %7.1f%%\n", n, p, u, us / 1000, lin / 1000, 100 * (us - lin) / lin }'
  done
}
series "sections" "100 14 1" "200 14 2" "400 14 4" "800 14 8"
series "profiles" "800 1 1" "800 7 7" "800 14 14"
