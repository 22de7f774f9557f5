#!/usr/bin/env bash
# Times the door's description search over a disc of 100,000 list lines in
# 500 directories against grep -F -i over the same list files:
#   bench/search_bench.sh [BUILD_DIR] [RUNS]        (defaults build, 7)
# The disc comes from bench/make_bench_disc.sh; the build's search_bench
# (bench/search_bench.cpp, a CMake target) runs SearchDescriptions on it for
# a remote caller. Each command runs RUNS times in turn on a warm page
# cache, as whole processes; medians and the ratio door / grep are printed
# (goal: at most 1.5), for a text found in a few lines and one found nowhere.
# The door also prints the directory number on the caller's screen for each
# of the 500 directories; its in-process time is printed as well.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-7}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/search-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$here/bench/make_bench_disc.sh" "$work/disc"
bench_program="$build/bin/search_bench"
# Linked as the door is (CMakeLists.txt, KESL_STATIC_LIBS).
echo "search_bench links: $(ldd "$bench_program" | awk '/=>/ { print $1 }' | tr '\n' ' ')"
cd "$work/disc"
export LC_ALL=C KESL_HOST=
echo "disc: $(ls LISTS | wc -l) list files, $(cat LISTS/*.LST | wc -l) lines, $(cat LISTS/*.LST | wc -c) bytes; $runs runs"

# Wall seconds of one command (nanosecond clock), its output thrown away.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null || true  # grep finding nothing is no failure
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
grep_lists() { grep -F -i -- "$1" LISTS/*.LST || true; }

cat LISTS/*.LST >/dev/null  # warm the cache
for text in ZYXWVUT QQQQ; do
  : >door.t; : >grep.t; : >inside.t
  for ((run = 1; run <= runs; run++)); do
    seconds "$bench_program" "$work/disc" BENCH.IDX "$text" >>door.t
    seconds grep_lists "$text" >>grep.t
    "$bench_program" "$work/disc" BENCH.IDX "$text" | awk '{ print $4 }' >>inside.t
  done
  d=$(median <door.t); g=$(median <grep.t); i=$(median <inside.t)
  pages=$("$bench_program" "$work/disc" BENCH.IDX "$text" | awk '{ print $2 }')
  lines=$(grep_lists "$text" | wc -l)
  echo "text $text: $pages page(s) of matches; grep: $lines line(s)"
  printf '  %-24s %8s s (median)\n' "door search (process)" "$d" "door search (in process)" "$i" "grep -F -i" "$g"
  awk -v d="$d" -v g="$g" 'BEGIN { printf "  door / grep = %.2f (goal: at most 1.5)\n", d / g }'
done
