#!/usr/bin/env bash
# Times the request server's processing, by disc and by caller, per request:
#   bench/server_bench.sh [BIN_DIR] [SIZES]      (defaults build/bin, "100 400 1600 3200")
# With COMPARE_BIN=DIR another build's kesl_frs is timed in the same rounds.
#
# Each round builds a board (work directory on drive C:, a plain directory)
# whose 4 callers have N requests between them, spread over 4 discs in
# drives D: to G: (1,000-byte text files, so no ZIP comment is timed), and
# drives the real kesl_frs on a pty with the sysop's keys (bench/server_keys):
# by disc, one "Process Request by CD Name" per drive; by caller, one
# "Process Request by User Name" per caller, each disc in turn. The time is
# from the first key to the server's end; it is printed per request, with
# what one more request costs from the size before (the growing part), the
# fsyncs and renames per request (strace -c, in a run of its own, when
# strace is there), and last the ratio of the per-request time at the
# largest N to that at the smallest (goal: at most 1.5).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
sizes=${2:-100 400 1600 3200}
compare=${COMPARE_BIN:+$(cd "$COMPARE_BIN" && pwd)}
callers=4
discs=4

work=$(mktemp -d "${TMPDIR:-/var/tmp}/server-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
keys="$bin/server_keys"  # bench/server_keys.cpp, a CMake target
largest=0
for n in $sizes; do ((n > largest)) && largest=$n; done
per_list=$(((largest + callers * discs - 1) / (callers * discs)))

# The discs, each with its own root times so that each has its own CD number.
for ((d = 1; d <= discs; d++)); do
  mkdir -p "$work/discs/DISC$d/FILES"
  for ((f = 1; f <= per_list; f++)); do
    head -c 998 /dev/zero | tr '\0' "$d" >"$work/discs/DISC$d/FILES/$(printf 'D%dF%04d.TXT' "$d" "$f")"
    printf '\r\n' >>"$work/discs/DISC$d/FILES/$(printf 'D%dF%04d.TXT' "$d" "$f")"
  done
  printf 'Disc %d\r\n' "$d" >"$work/discs/DISC$d/README.TXT"
  touch -d "2026-0$d-1$d 1$d:0$d:00" "$work/discs/DISC$d/FILES" "$work/discs/DISC$d/README.TXT"
done
drives=(D E F G)

# A fresh board for N requests in $1/board.
board() {
  local root=$1 n=$2
  rm -rf "$root" && mkdir -p "$root/board/KESL" "$root/board/NODE1"
  local kesl="$root/board/KESL"
  {
    echo "C: .."
    for ((d = 1; d <= discs; d++)); do echo "${drives[d - 1]}: $work/discs/DISC$d cdrom"; done
  } >"$kesl/KESLHOST.CFG"
  printf '%s\r\n' 'C:\NODE1\DOOR.SYS' "The Bench Board" Sam Sysop >"$kesl/DOORCONF.CFG"
  printf '%s\r\n' COM1: 14400 8 1 N Y N Y Y "JOHN DOE" "SPRINGFIELD, IL" 555-123-4567 555-765-4321 \
    SECRET 110 42 03-01-2026 3600 60 GR 24 N ABC 7 12-31-2027 1234 Z 5 9 512 2048 >"$root/board/NODE1/DOOR.SYS"
  printf '%s\r\n' 1 'D:\' "$discs" 'C:\KESL' 0 unused 'C:\KESL\COMMENT.TXT' 500 20 unused DOORS.LOG ERRORS.LOG 10 \
    >"$kesl/KESL.CFG"
  printf 'The Bench Board\r\n' >"$kesl/COMMENT.TXT"
  local numbers=""
  for ((d = 1; d <= discs; d++)); do
    numbers+=" $(cd "$kesl" && env -u KESL_HOST "$bin/kesl_cd" "${drives[d - 1]}:" | head -1)"
  done
  # Request i of a caller is for disc i mod 4, file i / 4 + 1 of that disc.
  awk -v n="$n" -v callers="$callers" -v discs="$discs" -v numbers="$numbers" -v dir="$kesl" 'BEGIN {
    split(numbers, number, " ")
    for (c = 1; c <= callers; c++) {
      list = sprintf("C%d.OLR", c)
      printf "%s,CALLER %d,12-31-2026\r\n", list, c >> (dir "/USEROFRL.DAT")
      for (i = 0; i < n / callers; i++) {
        d = i % discs + 1
        printf "%s,DISC %d,#:\\FILES\\D%dF%04d.TXT,12-31-2026\r\n", number[d], d, d, int(i / discs) + 1 >> (dir "/" list)
      }
    }
  }'
}

# The keys that pick disc d's drive in the drive list and confirm it.
pick_drive() {
  local d=$1 downs=""
  for ((k = 0; k < d; k++)); do downs+="Down "; done
  printf '%s\t%s\n' "C:\\" "${downs}Enter" "Your CD is in Drive ${drives[d - 1]}:\\ ?" Enter
}

# The keys of processing by disc: each drive in turn, its disc first in the list.
by_disc_script() {
  printf '%s\t%s\n' "<press TAB> or <click MOUSE>" Enter "Process Request by CD Name" c
  for ((d = 1; d <= discs; d++)); do
    pick_drive "$d"
    printf '%s\t%s\n' "CD Title(s):" Enter "Process 'DISC $d-CD' for All Users ?" Enter
    if ((d < discs)); then
      printf '%s\t%s\n' "More Requests Found." Enter "CD Title(s):" Esc "Cancel Processing ?" "Enter c"
    else
      printf '%s\t%s\n' "All Requests Processed." "Enter M-x"
    fi
  done
}

# The keys of processing by caller: each caller in turn, each disc of the caller in turn.
by_caller_script() {
  printf '%s\t%s\n' "<press TAB> or <click MOUSE>" Enter "Process Request by User Name" u
  for ((c = 1; c <= callers; c++)); do
    printf '%s\t%s\n' "Process User:" Enter "Process File Request for CALLER $c ?" Enter
    for ((d = 1; d <= discs; d++)); do
      pick_drive "$d"
      printf '%s\t%s\n' "File Request:" Enter "Process 'DISC $d-CD' for CALLER $c ?" Enter
      if ((d < discs)); then
        printf '%s\t%s\n' "More Requests Found !" Enter
      elif ((c < callers)); then
        printf '%s\t%s\n' "All Requests Processed in:" "Enter u"
      else
        printf '%s\t%s\n' "All Requests Processed in:" "Enter M-x"
      fi
    done
  done
}
by_disc_script >"$work/disc.keys"
by_caller_script >"$work/caller.keys"

# One run: kesl_frs of $1, way $2 (disc or caller), N=$3; prints its seconds.
run() {
  board "$work/run" "$3"
  (cd "$work/run/board/KESL" && env -u KESL_HOST "$keys" "$work/$2.keys" -- "$1/kesl_frs" DOORCONF.CFG)
  local left
  left=$(find "$work/run/board/KESL" -maxdepth 1 -name '*.OLR' | wc -l)
  [ "$left" -eq 0 ] || { echo "server_bench: $left request lists left after processing by $2" >&2; exit 1; }
}
# The fsyncs and renames of one run, per request.
calls() {
  command -v strace >/dev/null || { echo "-"; return; }
  board "$work/run" "$3"
  (cd "$work/run/board/KESL" && env -u KESL_HOST strace -f -c -o "$work/strace.txt" \
    "$keys" "$work/$2.keys" -- "$1/kesl_frs" DOORCONF.CFG >/dev/null)
  awk -v n="$3" '$NF == "fsync" || $NF == "fdatasync" { s += $4 } $NF ~ /^rename/ { r += $4 }
    END { printf "%.1f fsync %.1f rename", s / n, r / n }' "$work/strace.txt"
}

results=()
declare -A last_n last_s
printf '%-6s %-7s %6s %11s %13s   %s\n' build by N "ms/request" "ms/more one" "calls/request"
for way in disc caller; do
  for n in $sizes; do
    for which in new ${compare:+old}; do
      b=$bin; [ "$which" = old ] && b=$compare
      s=$(run "$b" "$way" "$n")
      ms=$(awk -v s="$s" -v n="$n" 'BEGIN { printf "%.3f", s * 1000 / n }')
      # What one more request costs, from the size before: the part that grows.
      more=-
      [ -n "${last_n[$which$way]:-}" ] &&
        more=$(awk -v s="$s" -v n="$n" -v s0="${last_s[$which$way]}" -v n0="${last_n[$which$way]}" \
          'BEGIN { printf "%.3f", (s - s0) * 1000 / (n - n0) }')
      last_n[$which$way]=$n; last_s[$which$way]=$s
      printf '%-6s %-7s %6d %11s %13s   %s\n' "$which" "$way" "$n" "$ms" "$more" "$(calls "$b" "$way" "$n")"
      results+=("$which $way $n $ms")
    done
  done
done
smallest=${sizes%% *}
printf '%s\n' "${results[@]}" | awk -v small="$smallest" -v large="$largest" '
  $3 == small { a[$1 " " $2] = $4 } $3 == large { b[$1 " " $2] = $4 }
  END { for (k in a) printf "%s: ms/request at %d / at %d = %.2f (goal: at most 1.5)\n", k, large, small, b[k] / a[k] }' |
  sort
