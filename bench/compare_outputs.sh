#!/bin/sh
# Runs two builds of the profile program on every example deck and on the large benchmark
# deck, each in a scratch folder of its own, and compares everything they leave behind byte
# for byte: the listing, every TAPE file (TAPE95, TAPE7, ...), the console output on standard
# output and standard error, and the exit status. SOURCE_DATE_EPOCH is set so that dated
# headings agree. Prints one line per deck and exits 1 when any deck differs.
# Usage: bench/compare_outputs.sh BEFORE_KORW AFTER_KORW [deck.dat ...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 BEFORE_KORW AFTER_KORW [deck.dat ...]" >&2; exit 2; }
abs() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac; }
before=$(abs "$1"); after=$(abs "$2"); shift 2
for k in "$before" "$after"; do
  [ -x "$k" ] || { echo "no profile program at $k" >&2; exit 2; }
done
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v NSEC=800 -v NPTS=100 -v NPROF=14 -f "$here/profile_deck.awk" > "$work/large.dat"
if [ $# -eq 0 ]; then
  set -- "$here"/../examples/*.dat "$work/large.dat"
fi
run() {  # korw deck folder
  mkdir -p "$3"
  cp "$2" "$3/deck.dat"
  (cd "$3" && timeout 120 "$1" INPUT=deck.dat OUTPUT=deck.out < /dev/null > stdout.txt 2> stderr.txt
   echo "exit $?" > status.txt)
}
bad=0; n=0
for deck in "$@"; do
  name=$(basename "$deck" .dat)
  run "$before" "$(abs "$deck")" "$work/b/$name"
  run "$after" "$(abs "$deck")" "$work/a/$name"
  n=$((n + 1))
  if diff -r "$work/b/$name" "$work/a/$name" > "$work/diff.txt" 2>&1; then
    echo "same      $name ($(ls "$work/a/$name" | wc -l) files, $(cat "$work/a/$name"/* | wc -c) bytes)"
  else
    echo "DIFFERENT $name"; head -20 "$work/diff.txt"; bad=$((bad + 1))
  fi
done
echo "$n decks compared, $bad different"
[ "$bad" -eq 0 ]
