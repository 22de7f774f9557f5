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

# --- Fuzzing the ZIP comment walk and the disc image reader, for a bounded time (FUZZ_SECONDS, default 60) ---
fuzz/zip_comment_fuzz.sh "${FUZZ_SECONDS:-60}"
fuzz/iso_tree_fuzz.sh "${FUZZ_SECONDS:-60}"
