#!/bin/bash
# Times the profile program on a generated deck: 800 sections of 100 ground points each,
# 14 profiles. Prints the peak memory of a run and the elapsed time of each run; with a run
# count above 1, every run's time and then the best elapsed time (a shared machine adds
# noise, the best run shows the program's own cost). When the bare computation of the same
# deck is built beside korw (build/bench/bare_profile), it runs between the profile runs, and
# two ratios are printed: korw's best against the bare computation's best repeat within one
# process (its arithmetic alone, warm), and against its best run as a whole program, started
# and timed as korw is (cold, as every korw run is).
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
bare=$(dirname "$korw")/../bench/bare_profile
[ -x "$bare" ] || bare=
# The peak memory and the system's own figures, from one run under /usr/bin/time.
rm -f TAPE* bench.out
/usr/bin/time -v "$korw" INPUT=bench.dat OUTPUT=bench.out < /dev/null > /dev/null 2> time.log || {
  tail -20 time.log; exit 1; }
grep -E "Maximum resident|User time|System time|Exit status" time.log | sed 's/^[[:space:]]*//'
# The timed runs: the shell's own clock, read just before and just after the run, so that the
# time is the program's (its start, its run, its end) and not that of a process started to
# read a clock.
run=1
while [ "$run" -le "$runs" ]; do
  rm -f TAPE* bench.out
  t0=$EPOCHREALTIME
  "$korw" INPUT=bench.dat OUTPUT=bench.out < /dev/null > /dev/null 2> run.log || {
    tail -20 run.log; exit 1; }
  t1=$EPOCHREALTIME
  us=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) * 1e6 }')
  echo "$us" >> us.log
  [ "$runs" -gt 1 ] && echo "run $run: $(awk -v u="$us" 'BEGIN { printf "%.1f", u / 1000 }') ms"
  # The bare computation of the same deck, run between the profile runs so that both see the
  # same load on a shared machine: three times within one process (its own clock, the
  # arithmetic alone), and once as a whole program timed as korw is.
  if [ -n "$bare" ]; then
    "$bare" bench.dat 3 >> bare.log
    t0=$EPOCHREALTIME
    "$bare" bench.dat 1 > /dev/null
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f\n", (b - a) * 1e6 }' >> bare_us.log
  fi
  run=$((run + 1))
done
best_us=$(sort -n us.log | head -1)
echo "best elapsed: $(awk -v u="$best_us" 'BEGIN { printf "%.1f", u / 1000 }') ms over $runs runs"
echo "sections computed: $(grep -c 'CWSEL for cross section' run.log)"
# The same deck's bare standard-step arithmetic, when the yardstick is built beside korw.
if [ -n "$bare" ]; then
  tail -1 bare.log
  awk -v u="$best_us" '{ for (i = 1; i < NF; i++) if ($i == "best") { s = $(i + 1) + 0;
         if (b == "" || s < b) b = s } }
       END { printf "bare best of all runs: %.1f ms; profile program / bare: %.2f\n", b * 1000,
             u / 1e6 / b }' bare.log
  whole_us=$(sort -n bare_us.log | head -1)
  awk -v u="$best_us" -v w="$whole_us" 'BEGIN {
    printf "bare as a whole program, best: %.1f ms; profile program / bare program: %.2f\n",
           w / 1000, u / w }'
fi
