#!/usr/bin/env bash
# Times raventol commenting a large archive of stored entries made by
# Info-ZIP zip, against cp of the same file and zip -z re-commenting it:
#   bench/zip_comment_bench.sh [BIN_DIR] [MEGABYTES] [RUNS]
# (defaults build/bin, 500, 5). The three commands run in turn, RUNS times,
# on a warm page cache; medians and the ratios of raventol to each are
# printed. raventol syncs its new archive to the disk before it takes the
# old one's place; cp and zip -z do not, so "cp + sync" is timed as well.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
megabytes=${2:-500}
runs=${3:-5}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/zip-comment-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Five stored entries of random bytes make an archive of the size asked for.
for i in 1 2 3 4 5; do
  head -c $((megabytes * 1024 * 1024 / 5)) /dev/urandom >"PART$i.BIN"
done
zip -q -0 -X BENCH.ZIP PART?.BIN
rm -f PART?.BIN
printf 'Downloaded from the KESL CD-ROM door\r\nCall 555-0199\r\n' >VELMO.TXT
echo "archive: $(stat -c %s BENCH.ZIP) bytes, $runs runs"

# Wall seconds of one command (nanosecond clock), its output thrown away.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
zipz() { zip -q -z BENCH.ZIP <VELMO.TXT; }
cpsync() { cp BENCH.ZIP COPY.ZIP && sync COPY.ZIP; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

export KESL_HOST=
cat BENCH.ZIP >/dev/null  # warm the cache
: >raventol.t; : >cp.t; : >zipz.t; : >cpsync.t
for ((run = 1; run <= runs; run++)); do
  rm -f COPY.ZIP
  seconds cp BENCH.ZIP COPY.ZIP >>cp.t
  seconds "$bin/raventol" BENCH.ZIP VELMO.TXT >>raventol.t
  seconds zipz >>zipz.t
  rm -f COPY.ZIP
  seconds cpsync >>cpsync.t
done
unzip -tq BENCH.ZIP >/dev/null || { echo "raventol's archive failed unzip -t" >&2; exit 1; }

r=$(median <raventol.t); c=$(median <cp.t); z=$(median <zipz.t); s=$(median <cpsync.t)
printf '%-12s %8s s (median of %d)\n' "raventol" "$r" "$runs" "cp" "$c" "$runs" "zip -z" "$z" "$runs" \
  "cp + sync" "$s" "$runs"
awk -v r="$r" -v c="$c" -v z="$z" -v s="$s" 'BEGIN {
  printf "raventol / cp        = %.2f\nraventol / zip -z    = %.2f\nraventol / cp + sync = %.2f\n", r / c, r / z, r / s }'
if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f %M "$bin/raventol" BENCH.ZIP VELMO.TXT 2>&1 >/dev/null | tail -n 1)
  echo "raventol peak resident size: $peak KB"
fi
