#!/usr/bin/env bash
# Starts a local call of the door on the bundled demo board:
#
#   scripts/demo.sh                 installs what is missing, builds every program, copies
#                                   the demo board to a scratch directory and runs the door
#                                   there; at the end it prints the commands that serve the
#                                   call's off-line requests and call again in that copy
#   scripts/demo.sh --prepare DIR   only copies the demo board to DIR (new or empty)
#   scripts/demo.sh --telnet [PORT] the same copy as a telnet board on 127.0.0.1
#                                   (default port 2323): each caller gets a node
#                                   with a door32.sys naming its connection, and the
#                                   door is started on it as a Linux board starts it
#
# With KESL_BIN=DIR the programs in DIR are used and nothing is installed or built
# (--prepare takes kesl_cd from there too, else from build/bin).
#
# The door runs on a copy, so the repository stays as it is. Git keeps no
# file times, and a CD number sums the dates and times that DIR shows for a
# disc's root, so the copy's disc trees get fixed times before the door's CD
# check compares them with the numbers in the index files. The SOUNDS disc
# then becomes an ISO image in drive E: (made by genisoimage from its tree)
# and is published from there with kesl_cd --publish, as a sysop publishes
# a disc: its index file, list files and catalogue entry are written anew.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

# Fixed times in UTC, applied in this order: a tree first, then single entries in it.
stamps=(
  "discs/GAMES|1995-03-14 10:00:00"
  "discs/GAMES/README.TXT|1995-03-13 22:47:00"
  "discs/UTILS|1994-11-02 09:15:00"
  "discs/UTILS/README.TXT|1994-11-01 18:05:00"
  "discs/SOUNDS|1995-08-21 16:40:00"
  "discs/SOUNDS/README.TXT|1995-08-20 11:30:00"
  "board/FILES|2026-01-15 12:00:00"
)

prepare() {
  local dir="$1" bin="$2"
  if [ ! -x "$bin/kesl_cd" ]; then
    echo "demo.sh: no $bin/kesl_cd: build the programs first (cmake --build build) or set KESL_BIN" >&2
    exit 1
  fi
  bin="$(cd "$bin" && pwd)"
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "demo.sh: $dir exists and is not empty" >&2
    exit 1
  fi
  mkdir -p "$dir"
  cp -r demo/board demo/discs "$dir"/
  local entry
  for entry in "${stamps[@]}"; do
    # In UTC, the zone of the demo's host map (its TZ: entry), whatever the shell's.
    find "$dir/${entry%%|*}" -exec env TZ=UTC touch -h -d "${entry#*|}" {} +
  done
  # The second CD drive holds an image of the SOUNDS disc, published as a sysop does.
  genisoimage -quiet -J -R -V SOUNDS -o "$dir/discs/SOUNDS.ISO" "$dir/discs/SOUNDS"
  (cd "$dir/board/KESL" &&
     KESL_HOST="$dir/board/KESL/KESLHOST.CFG" "$bin/kesl_cd" --publish E: --name SOUNDS --index SOUNDS.IDX \
       --lists 'C:\KESL\LISTS\SOUNDS' >/dev/null)
}

usage="Usage: scripts/demo.sh [--prepare DIR | --telnet [PORT]]"
if [ "${1:-}" = "--prepare" ]; then
  [ $# -eq 2 ] || { echo "$usage" >&2; exit 1; }
  prepare "$2" "${KESL_BIN:-$repo/build/bin}"
  exit 0
fi
telnet_port=""
if [ "${1:-}" = "--telnet" ]; then
  [ $# -le 2 ] || { echo "$usage" >&2; exit 1; }
  telnet_port="${2:-2323}"
  case "$telnet_port" in ''|*[!0-9]*) echo "$usage" >&2; exit 1 ;; esac
elif [ $# -ne 0 ]; then
  echo "$usage" >&2
  exit 1
fi

if [ -n "${KESL_BIN:-}" ]; then
  bin="$(cd "$KESL_BIN" && pwd)"
else
  scripts/install-deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # Every program: the door, the request server, raventol (which the door
  # starts), duvantek and kesl_cd; and the demo's telnet board.
  cmake --build build -j"$(nproc)" --target kesl kesl_frs raventol duvantek kesl_cd telnet_board
  bin="$repo/build/bin"
fi

if [ -n "$telnet_port" ]; then
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/kesl-telnet.XXXXXX")"
  prepare "$scratch" "$bin"
  echo "The demo board is in $scratch (drive C: is $scratch/board)."
  echo "Call it with:  telnet 127.0.0.1 $telnet_port   (Ctrl-C here ends the board)"
  echo "Each call's logs: $scratch/board/KESL/DOORS0n.LOG and ERRORS0n.LOG (n: the node)."
  exec "$bin/telnet_board" "$telnet_port" "$scratch/board" "$bin/kesl"
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kesl-demo.XXXXXX")"
prepare "$scratch" "$bin"
echo "The demo board is in $scratch (drive C: is $scratch/board)."
cd "$scratch/board/KESL"
export KESL_HOST="$scratch/board/KESL/KESLHOST.CFG"
status=0
"$bin/kesl" KESLDOOR.CFG || status=$?
echo "Logs: $scratch/board/KESL/DOORS01.LOG and ERRORS01.LOG"
echo "The drop file written back: $scratch/board/NODE1/DOOR.SYS"
echo "Next, in this copy: the request server, then the door again (demo/README.md):"
printf '  cd %q\n' "$scratch/board/KESL"
printf '  %q KESLDOOR.CFG\n' "$bin/kesl_frs" "$bin/kesl"
exit "$status"
