#!/usr/bin/env bash
# Times the door's start-up: from its start as a board starts it (a caller
# on COM1, a pty; DOOR.SYS as the board writes it; the demo board's three CD
# drives checked) to its first prompt, the CD list's "M = menu", on the
# caller's screen; against sh printing the same screen (the bytes the door
# sent up to that prompt) on the same kind of pty:
#   bench/startup_bench.sh [BIN_DIR] [RUNS]        (defaults build/bin, 9)
# With COMPARE_BIN=DIR another build's kesl is timed in the same rounds.
# Each round times the door, then sh; medians are printed, and last the
# ratio door / sh (goal: at most 3).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
runs=${2:-9}
compare=${COMPARE_BIN:+$(cd "$COMPARE_BIN" && pwd)}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/startup-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
first_prompt="$bin/first_prompt"  # bench/first_prompt.cpp, a CMake target

# The demo board, its caller on COM1 instead of a local call.
"$here/scripts/demo.sh" --prepare "$work/demo" >/dev/null
board="$work/demo/board"
cfg="$board/KESL/KESLHOST.CFG"
cp "$cfg" "$cfg.base"
printf '%s\r\n' COM1: 14400 8 1 N Y N Y Y "JOHN DOE" "SPRINGFIELD, IL" 555-123-4567 555-765-4321 \
  SECRET 110 42 03-01-2026 3600 60 GR 24 N ABC 7 12-31-2027 1234 Z 5 9 512 2048 >"$work/DOOR.SYS"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
door() {  # one start of the kesl in $1, the screen kept in $2
  cp "$work/DOOR.SYS" "$board/NODE1/DOOR.SYS"
  (cd "$board/KESL" && env -u KESL_HOST "$first_prompt" 1 "M = menu" "$cfg" "$2" -- "$1/kesl" KESLDOOR.CFG)
}

door "$bin" "$work/screen.bin" >/dev/null  # the screen to print, the catalogue as checked, the cache warm
[ -n "$compare" ] && door "$compare" - >/dev/null
screen=$(cat "$work/screen.bin")
: >"$work/door.t"; : >"$work/other.t"; : >"$work/sh.t"
for ((run = 1; run <= runs; run++)); do
  door "$bin" - >>"$work/door.t"
  [ -n "$compare" ] && door "$compare" - >>"$work/other.t"
  "$first_prompt" 1 "M = menu" - - -- /bin/sh -c 'printf %s "$1"' sh "$screen" >>"$work/sh.t"
done
d=$(median <"$work/door.t"); s=$(median <"$work/sh.t")
printf '%-28s %8s s (median of %d)\n' "kesl to its first prompt" "$d" "$runs" "sh printing the same" "$s" "$runs"
if [ -n "$compare" ]; then
  o=$(median <"$work/other.t")
  printf '%-28s %8s s (median of %d)\n' "kesl of $compare" "$o" "$runs"
  awk -v o="$o" -v s="$s" 'BEGIN { printf "other kesl / sh = %.2f\n", o / s }'
fi
awk -v d="$d" -v s="$s" 'BEGIN { printf "kesl / sh = %.2f (goal: at most 3)\n", d / s }'
