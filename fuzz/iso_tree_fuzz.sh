#!/usr/bin/env bash
# Builds the libFuzzer target of the disc image reader with clang and runs it
# for a bounded time: fuzz/iso_tree_fuzz.sh [SECONDS]. The build goes to
# build-fuzz/ (or $KESL_FUZZ_BUILD). Seeds are images made by genisoimage
# (plain, Joliet, Rock Ridge, both), one cut short and the committed ones
# of fuzz/corpus/iso_tree; a crash, a hang or a
# broken check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
build=${KESL_FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF \
  -DKESL_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$build" -j "$jobs" --target iso_tree_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/tree/GAMES/Long Directory Name"
printf 'read me\r\n' >"$work/tree/README.TXT"
printf 'PK\003\004 archive' >"$work/tree/GAMES/ARCADE.ZIP"
printf 'long' >"$work/tree/GAMES/Long Directory Name/A long file name.txt"
: >"$work/tree/EMPTY.DAT"
n=0
for options in "" "-J" "-R" "-J -R"; do
  n=$((n + 1))
  # shellcheck disable=SC2086 # the options are words
  genisoimage -quiet -no-pad $options -o "$work/corpus/image$n" "$work/tree"
done
head -c 40000 "$work/corpus/image4" >"$work/corpus/cut"
cp fuzz/corpus/iso_tree/* "$work/corpus/"  # images that once broke the reader
log="$work/fuzz.log"
if TMPDIR="$work" "$build"/bin/iso_tree_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
     -artifact_prefix="$build"/ "$work/corpus" >"$log" 2>&1; then
  grep -E '^Done|^#[0-9]+.*DONE' "$log" | tail -n 1
else
  tail -n 60 "$log" >&2
  exit 1
fi
