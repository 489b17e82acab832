#!/usr/bin/env bash
# Builds one fuzz target (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-fuzz/) and runs it for the given seconds from its seeds.
#   bench/fuzz/run.sh TARGET SECONDS [libFuzzer options...]
# TARGET is korw, vetta, format, cards or attach. The corpus grows in build-fuzz/corpus/TARGET
# (seeded from examples/ or bench/fuzz/seeds/); cases that fail are written to
# build-fuzz/findings/TARGET/ and the run ends with status 1. JOBS sets the build's jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
target="${1:?usage: run.sh TARGET SECONDS}"
seconds="${2:?usage: run.sh TARGET SECONDS}"
shift 2
case "$target" in
  korw | vetta | format | cards | attach) ;;
  *) echo "unknown target: $target (korw, vetta, format, cards, attach)" >&2; exit 2 ;;
esac
build="$root/build-fuzz"
jobs="${JOBS:-$(nproc)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DKOR_FUZZ=ON && cmake --build "$build" --target "fuzz_$target" -j "$jobs"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
  case "$target" in
    korw | vetta | cards) cp "$root"/examples/*.dat "$corpus"/ ;;
    format | attach) cp "$root/bench/fuzz/seeds/$target"/* "$corpus"/ ;;
  esac
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$findings"
# The programs' console lines would drown libFuzzer's own: close the programs' output.
exec "$build/bench/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=65536 -close_fd_mask=3 -print_final_stats=1 -dict="$root/bench/fuzz/korw.dict" \
  -artifact_prefix="$findings/" "$@" "$corpus"
