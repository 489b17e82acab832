#!/bin/sh
# Times the profile program on a generated deck: 800 sections of 100 ground points each,
# 14 profiles. Prints the elapsed time and the peak memory of the whole run; with a run
# count above 1, every run's figures and then the best elapsed time (a shared machine adds
# noise, the best run shows the program's own cost).
# Usage: bench/profile_bench.sh [path/to/korw] [nsec] [npts] [nprof] [runs]
set -e
here=$(cd "$(dirname "$0")" && pwd)
korw=${1:-$here/../build/profile/korw}
case $korw in /*) ;; *) korw=$(pwd)/$korw ;; esac  # the runs happen in a scratch folder
[ -x "$korw" ] || { echo "no profile program at $korw" >&2; exit 1; }
nsec=${2:-800}; npts=${3:-100}; nprof=${4:-14}; runs=${5:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v NSEC="$nsec" -v NPTS="$npts" -v NPROF="$nprof" -f "$here/profile_deck.awk" > "$work/bench.dat"
echo "deck: $nsec sections x $npts points, $nprof profiles ($(wc -l < "$work/bench.dat") records)"
cd "$work"
run=1
while [ "$run" -le "$runs" ]; do
  rm -f TAPE* bench.out
  /usr/bin/time -v "$korw" INPUT=bench.dat OUTPUT=bench.out < /dev/null > /dev/null 2> time.log || {
    tail -20 time.log; exit 1; }
  if [ "$runs" -eq 1 ]; then
    grep -E "Elapsed \(wall|Maximum resident|User time|System time|Exit status" time.log
  else
    grep -E "Elapsed \(wall|Maximum resident" time.log | sed 's/^[[:space:]]*//' | paste -sd' ' - |
      sed "s/^/run $run: /" | tee -a runs.log
  fi
  run=$((run + 1))
done
if [ "$runs" -gt 1 ]; then
  # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:00.27" -> seconds
  awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+:[0-9.]+$/) { n = split($i, p, ":");
         s = p[n] + 60 * p[n-1]; if (best == "" || s < best) best = s } }
       END { printf "best elapsed: %.2f s over %d runs\n", best, NR }' runs.log
fi
echo "sections computed: $(grep -c 'CWSEL for cross section' time.log)"
# The same deck's bare standard-step arithmetic, when the yardstick is built beside korw.
bare=$(dirname "$korw")/../bench/bare_profile
if [ -x "$bare" ]; then
  "$bare" bench.dat 5
fi
