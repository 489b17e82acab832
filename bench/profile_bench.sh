#!/bin/sh
# Times the profile program on a generated deck: 800 sections of 100 ground points each,
# 14 profiles. Prints the elapsed time and the peak memory of the whole run.
# Usage: bench/profile_bench.sh [path/to/korw] [nsec] [npts] [nprof]
set -e
here=$(cd "$(dirname "$0")" && pwd)
korw=${1:-$here/../build/profile/korw}
nsec=${2:-800}; npts=${3:-100}; nprof=${4:-14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v NSEC="$nsec" -v NPTS="$npts" -v NPROF="$nprof" -f "$here/profile_deck.awk" > "$work/bench.dat"
echo "deck: $nsec sections x $npts points, $nprof profiles ($(wc -l < "$work/bench.dat") records)"
cd "$work"
/usr/bin/time -v "$korw" INPUT=bench.dat OUTPUT=bench.out < /dev/null > /dev/null 2> time.log || {
  tail -20 time.log; exit 1; }
grep -E "Elapsed \(wall|Maximum resident|User time|System time|Exit status" time.log
echo "sections computed: $(grep -c 'CWSEL for cross section' time.log)"
