#!/usr/bin/env bash
# Builds the libFuzzer target of the ZIP comment walk with clang and runs it
# for a bounded time: fuzz/zip_comment_fuzz.sh [SECONDS]. The build goes to
# build-fuzz/ (or $KESL_FUZZ_BUILD). Seeds are archives made by zip; a crash,
# a hang or a broken check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
build=${KESL_FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF \
  -DKESL_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$build" -j "$jobs" --target zip_comment_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/files"
printf 'hello, hello, hello\r\n' >"$work/files/a.txt"
head -c 3000 /dev/zero | tr '\0' 'b' >"$work/files/b.txt"
(
  cd "$work/files"
  zip -q -X ../plain.zip a.txt b.txt
  zip -q -X -0 ../stored.zip a.txt
  zip -q -fd ../descr.zip a.txt
  cp ../plain.zip ../commented.zip
  printf 'old comment' | zip -q -z ../commented.zip
)
# Each seed: a comment length byte, the comment, the archive.
for seed in plain stored descr commented; do
  { printf '\005BBS\r\n'; cat "$work/$seed.zip"; } >"$work/corpus/$seed"
done
# A failing input stays in the build directory as crash-*, timeout-* or oom-*.
log="$work/fuzz.log"
if "$build"/bin/zip_comment_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=512 \
     -artifact_prefix="$build"/ "$work/corpus" >"$log" 2>&1; then
  grep -E '^Done|^#[0-9]+.*DONE' "$log" | tail -n 1
else
  tail -n 60 "$log" >&2
  exit 1
fi
