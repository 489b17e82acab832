#!/usr/bin/env bash
# Builds the profile program and runs it on the demo deck; prints where the listing is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target korw -j"$(nproc)"

# The program writes its result files (TAPE7, TAPE95, ...) into the current directory.
run="$build/demo"
mkdir -p "$run"
cd "$run"
"$build/profile/korw" INPUT="$root/examples/demo.dat" OUTPUT="$run/demo.lst" </dev/null
echo "Listing: $run/demo.lst"
