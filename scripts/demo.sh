#!/usr/bin/env bash
# Builds the four programs and runs the profile program on the demo deck in a scratch folder
# (build/demo), so that nothing lands in the source tree; prints where the files are.
# JOBS (default: the number of processors) sets the parallel jobs of the build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
jobs="${JOBS:-$(nproc)}"

"$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target korw vetta miro plotsend -j"$jobs"

# The program writes its result files (TAPE7, TAPE95, ...) into the current directory.
run="$build/demo"
mkdir -p "$run"
cd "$run"
status=0
"$build/profile/korw" INPUT="$root/examples/demo.dat" OUTPUT="$run/demo.lst" TAPE95=TAPE95 </dev/null ||
  status=$?
echo "Listing: $run/demo.lst (exit status $status); results file and side files in $run"
exit "$status"
