#!/usr/bin/env bash
# The door's CPU while it waits: kesl is started as a board starts it, with
# the caller line on a pty (a tmux pane's, that nothing else reads) and its
# local console on another tmux pane, left at its first prompt for a while, and
# the CPU seconds it used meanwhile are printed, then their ratio to the goal:
# at most 0.1 % of one core (a ratio of 1.0 or less meets it).
#
#   bench/idle_cpu.sh [BIN_DIR [SECONDS]]     (defaults: build/bin, 30)
set -euo pipefail

bin_dir=${1:-build/bin}
seconds=${2:-30}
kesl=$(realpath "$bin_dir/kesl")
work=$(mktemp -d)
socket="kesl-idle-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The caller's side: a pane whose pty the door opens as COM1.
tmux_ new-session -d -x 80 -y 25 -s caller sleep 3600
caller_tty=$(tmux_ display -p -t caller '#{pane_tty}')

# The demo board, with the caller on COM1 (the pane's pty) instead of a local call.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$repo/scripts/demo.sh" --prepare "$work/demo" >/dev/null
board="$work/demo/board"
printf 'COM1: %s\n' "$caller_tty" >>"$board/KESL/KESLHOST.CFG"
printf '%s\r\n' COM1: 14400 8 1 N Y N Y Y "JOHN DOE" "SPRINGFIELD, IL" 555-123-4567 555-765-4321 \
  SECRET 110 42 03-01-2026 3600 60 GR 24 N ABC 7 12-31-2027 1234 Z 5 9 512 2048 >"$board/NODE1/DOOR.SYS"

# The door waits at its first prompt, the CD list.
env -u KESL_HOST tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s door -c "$board/KESL" "$kesl" KESLDOOR.CFG
for _ in $(seq 100); do
  tmux_ capture-pane -p -t caller | grep -q "M = menu" && break
  sleep 0.1
done
tmux_ capture-pane -p -t caller | grep -q "M = menu" || { echo "kesl did not reach its prompt" >&2; exit 1; }
pid=$(tmux_ display -p -t door '#{pane_pid}')
[ "$(cat /proc/"$pid"/comm)" = kesl ] || { echo "pane $pid is not kesl" >&2; exit 1; }

# CPU time of the whole process (every thread), in nanoseconds: the
# scheduler's count where the kernel keeps one, else utime + stime in ticks.
cpu_ns() {
  local total=0 task run stat rest
  if [ -r /proc/"$pid"/schedstat ]; then
    for task in /proc/"$pid"/task/*; do
      read -r run _ <"$task/schedstat" && total=$((total + run))
    done
  else
    stat=$(cat /proc/"$pid"/stat)
    rest=${stat##*) }
    # shellcheck disable=SC2086
    set -- $rest
    total=$(((${12} + ${13}) * 1000000000 / $(getconf CLK_TCK)))
  fi
  echo "$total"
}

wakes_before=$(grep -s voluntary_ctxt_switches /proc/"$pid"/status | awk 'NR==1 {print $2}')
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
wakes=$(( $(grep -s voluntary_ctxt_switches /proc/"$pid"/status | awk 'NR==1 {print $2}') - wakes_before ))
awk -v ns=$((after - before)) -v s="$seconds" -v w="$wakes" \
  'BEGIN { cpu = ns / 1e9; pct = 100 * cpu / s
           printf "kesl idle at its prompt for %d s: %.4f CPU seconds (%.4f %% of one core), %d wake-ups of its main thread\n", s, cpu, pct, w
           printf "ratio to the 0.1 %% goal: %.3f\n", pct / 0.1 }'

# The caller answers, and the door ends as after any call.
tmux_ send-keys -t caller y
for _ in $(seq 100); do
  [ -d /proc/"$pid" ] || break
  sleep 0.1
done
