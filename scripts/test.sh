#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test:
# the normal build and the AddressSanitizer/UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
for type in RelWithDebInfo Asan; do
  dir=build
  [ "$type" = Asan ] && dir=build-asan
  rm -rf "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# --- Fuzzing every parser of outside input, each target for FUZZ_SECONDS (default 5) ---
fuzz/run_fuzzers.sh "${FUZZ_SECONDS:-5}"
