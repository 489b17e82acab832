#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-san/
# JOBS (default: the number of processors) sets the parallel jobs of the build and the tests.
# The build's own log is shown only when the build fails; the run ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-san
  flags=(-DCMAKE_BUILD_TYPE=Debug -DKOR_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs="${JOBS:-$(nproc)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
echo "Building in $dir/ ..."
if ! { cmake -S . -B "$dir" "${flags[@]}" && cmake --build "$dir" -j "$jobs"; } >"$log" 2>&1; then
  cat "$log"
  echo "Build failed."
  exit 1
fi
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
