#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#
#   fuzz/run_fuzzers.sh [SECONDS [TARGET...]]
#
# SECONDS per target (default 5); TARGETs by name (host_map, drop_files, ...;
# default every fuzz/*_fuzz.cpp). Each target starts from its committed seeds
# in fuzz/corpus/<target>/ (which it runs first, so a seed that once failed
# fails again) and fuzzes in a copy of them, so the repository stays as it
# is. The build goes to build-fuzz/ (or $KESL_FUZZ_BUILD). A crash, a hang,
# a leak, undefined behaviour or a broken check fails the run; the input is
# kept as $build/artifacts/<target>-crash-* (or -timeout-, -oom-, -leak-) and
# replays with: $build/bin/<target>_fuzz FILE. The build uses $KESL_JOBS jobs
# (default: every CPU).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-5}
shift || true
build=${KESL_FUZZ_BUILD:-build-fuzz}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs=${KESL_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF \
         -DKESL_FUZZ=ON && cmake --build "$build" -j "$jobs" --target fuzzers; } >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log" >&2
  exit 1
fi
mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  program="$build/bin/${target}_fuzz"
  [ -x "$program" ] || { echo "no fuzz target $target" >&2; exit 2; }
  corpus="$work/$target"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$target" ] && cp "fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  log="$work/$target.log"
  # The targets change their current directory: every path given is absolute.
  # libFuzzer ends a run after SECONDS and an input after 10 s; timeout is the
  # last bound, for a target stuck where libFuzzer cannot end it.
  if timeout --kill-after=10 $((seconds + 120)) "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$target-" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf '%-16s %8s inputs in %ss\n' "$target" "${runs:-?}" "$seconds"
  else
    echo "== $target failed:" >&2
    grep -a -v '^    #[0-9]' "$log" | tail -n 40 >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
