#!/usr/bin/env bash
# Times downloads through the door against sz and rz alone:
#   bench/download_bench.sh [BIN_DIR] [MEGABYTES] [RUNS]
# (defaults build/bin, 50, 5). The door runs for a test board on a pty with
# its console in tmux; the caller tags one stored ZIP of random bytes and
# presses D; the real sz sends it and a real rz receives it, handed the line
# when the sender's ZRQINIT arrives. After each such download sz sends the
# same archive on a fresh pty without the door to the same receiver. Each
# session is timed from the ZRQINIT to the end of the ZFIN exchange; medians
# are printed, and the ratio of the door's throughput to the plain one's
# (goal >= 0.95); and the whole D, from the key to the menu again with the
# copy to the node directory and the comment included, against cp of the
# same file followed by sz | rz, spawn to end (its ratio printed last of
# this part). Then the same through a telnet connection on the loopback:
# the door started with a door32.sys naming the socket, its relay doubling
# 255 for sz, the caller's terminal speaking telnet to rz; against sz alone
# on a plain loopback connection.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)

KESL_BENCH_MB=${2:-50} KESL_BENCH_RUNS=${3:-5} "$bin/kesl_tests" --gtest_also_run_disabled_tests \
  --gtest_filter='DownloadTest.DISABLED_Throughput:DownloadTest.DISABLED_TelnetThroughput' |
  grep -E '^(archive|door|sz|cp|ratio|\[  (PASSED|FAILED))'
