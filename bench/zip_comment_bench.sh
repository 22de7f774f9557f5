#!/usr/bin/env bash
# Times raventol commenting a large archive of stored entries made by
# Info-ZIP zip, against the two things it stands beside:
#   the crash-safe copy  cp A T && sync T && mv T A && sync .  (what any
#     replacement by copy that survives a crash costs; raventol also syncs
#     its new archive before it takes the old one's place), and
#   zip -z  re-commenting the same archive (in place, not synced).
#   bench/zip_comment_bench.sh [BIN_DIR] [MEGABYTES] [RUNS]
# (defaults build/bin, 500, 5). With COMPARE_BIN=DIR another build's
# raventol is timed in the same rounds. The commands run in turn, RUNS
# times, on a warm page cache, each after a sync of everything; medians and
# the ratios are printed. Then, where the machine can make and mount an xfs
# file system on a loop image (root, mkfs.xfs), raventol is timed on one,
# where the archive's blocks are shared instead of copied (goal: under 50
# ms for 500 MB); otherwise that part is skipped with a note. The last line
# is raventol's ratio to the crash-safe copy (goal: at most 1.0).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
megabytes=${2:-500}
runs=${3:-5}
compare=${COMPARE_BIN:+$(cd "$COMPARE_BIN" && pwd)}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/zip-comment-bench-XXXXXX")
mnt=""
loop_image=""
cleanup() {
  if [ -n "$mnt" ]; then umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true; fi
  [ -n "$loop_image" ] && rm -f "$loop_image"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# Five stored entries of random bytes make an archive of the size asked for.
for i in 1 2 3 4 5; do
  head -c $((megabytes * 1024 * 1024 / 5)) /dev/urandom >"PART$i.BIN"
done
zip -q -0 -X BENCH.ZIP PART?.BIN
rm -f PART?.BIN
printf 'Downloaded from the KESL CD-ROM door\r\nCall 555-0199\r\n' >VELMO.TXT
echo "archive: $(stat -c %s BENCH.ZIP) bytes, $runs runs, file system $(findmnt -no FSTYPE -T . 2>/dev/null || echo '?')"

# Wall seconds of one command (nanosecond clock), after a sync of everything
# earlier commands left to write; its output thrown away.
seconds() {
  local start end
  sync
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
zipz() { zip -q -z BENCH.ZIP <VELMO.TXT; }
safecopy() { cp BENCH.ZIP COPY.ZIP && sync COPY.ZIP && mv COPY.ZIP BENCH.ZIP && sync .; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

export KESL_HOST=
cat BENCH.ZIP >/dev/null  # warm the cache
: >raventol.t; : >other.t; : >zipz.t; : >safe.t
for ((run = 1; run <= runs; run++)); do
  seconds "$bin/raventol" BENCH.ZIP VELMO.TXT >>raventol.t
  seconds safecopy >>safe.t
  seconds zipz >>zipz.t
  if [ -n "$compare" ]; then seconds "$compare/raventol" BENCH.ZIP VELMO.TXT >>other.t; fi
done
"$bin/raventol" BENCH.ZIP VELMO.TXT >/dev/null
unzip -tq BENCH.ZIP >/dev/null || { echo "raventol's archive failed unzip -t" >&2; exit 1; }
[ "$(unzip -z BENCH.ZIP | tail -n +2 | tr -d '\r')" = "$(tr -d '\r' <VELMO.TXT)" ] ||
  { echo "raventol's archive does not carry the comment" >&2; exit 1; }

r=$(median <raventol.t); z=$(median <zipz.t); s=$(median <safe.t)
printf '%-26s %8s s (median of %d)\n' "raventol" "$r" "$runs" "cp+sync+mv+sync (safe)" "$s" "$runs" \
  "zip -z" "$z" "$runs"
if [ -n "$compare" ]; then
  o=$(median <other.t)
  printf '%-26s %8s s (median of %d)\n' "raventol of $compare" "$o" "$runs"
  awk -v o="$o" -v s="$s" -v r="$r" 'BEGIN { printf "other raventol / safe copy = %.2f\nraventol / other raventol  = %.2f\n", o / s, r / o }'
fi
if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f %M "$bin/raventol" BENCH.ZIP VELMO.TXT 2>&1 >/dev/null | tail -n 1)
  echo "raventol peak resident size: $peak KB"
fi

# On a file system that shares blocks (reflink), the archive is not copied at all.
if [ "$(id -u)" = 0 ] && command -v mkfs.xfs >/dev/null; then
  loop_image=$(mktemp "${TMPDIR:-/var/tmp}/zip-comment-xfs-XXXXXX")
  truncate -s $((megabytes * 2 + 600))M "$loop_image"
  mnt=$(mktemp -d)
  if mkfs.xfs -q -m reflink=1 "$loop_image" >/dev/null 2>&1 && mount -o loop "$loop_image" "$mnt" 2>/dev/null; then
    cp BENCH.ZIP VELMO.TXT "$mnt/" && sync
    : >xfs.t
    for ((run = 1; run <= runs; run++)); do
      (cd "$mnt" && seconds "$bin/raventol" BENCH.ZIP VELMO.TXT) >>xfs.t
    done
    unzip -tq "$mnt/BENCH.ZIP" >/dev/null || { echo "raventol's archive on xfs failed unzip -t" >&2; exit 1; }
    x=$(median <xfs.t)
    awk -v x="$x" -v n="$runs" 'BEGIN { printf "raventol on xfs (reflink)   %8.4f s (median of %d; goal under 0.050 s): %s\n", x, n, x < 0.05 ? "met" : "not met" }'
  else
    echo "reflink part skipped: an xfs file system could not be made or mounted on a loop image here"
  fi
else
  echo "reflink part skipped: it needs root and mkfs.xfs (xfsprogs) to mount an xfs loop image"
fi
awk -v r="$r" -v z="$z" -v s="$s" 'BEGIN {
  printf "raventol / zip -z = %.2f\nraventol / safe copy = %.2f (goal: at most 1.00)\n", r / z, r / s }'
