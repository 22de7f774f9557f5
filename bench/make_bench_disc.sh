#!/usr/bin/env bash
# Writes a disc's lists for bench/search_bench.sh into DIR:
#   bench/make_bench_disc.sh DIR [DIRECTORIES] [LINES_PER_DIRECTORY]
# (defaults 500 and 200: 100,000 list lines). DIR/LISTS holds one list file
# per directory, DIR/BENCH.IDX the index (header, then list file, path and
# title per directory), DIR/FILEDESC.ANS an empty screen. Lines are entries
# of the fixed columns with words from a small vocabulary; about one in ten
# is a continuation line and one in forty is short. The word "Zyxwvut"
# stands in one line of every 50th directory.
set -euo pipefail
dir=$1
directories=${2:-500}
lines=${3:-200}
mkdir -p "$dir/LISTS"
: >"$dir/FILEDESC.ANS"
awk -v dir="$dir" -v directories="$directories" -v lines="$lines" 'BEGIN {
  srand(1231)
  split("arcade board card puzzle shooter adventure racing sports strategy utility editor " \
        "compiler viewer player sound music graphics driver modem terminal archive packer " \
        "database spreadsheet font clip printer screen saver game demo shareware version", words, " ")
  nwords = length(words)
  index_file = dir "/BENCH.IDX"
  printf "Bench CD * CD * 1 * %s/LISTS\r\n", dir > index_file
  for (d = 1; d <= directories; d++) {
    list = sprintf("DIR%03d.LST", d)
    printf "%s,DIR%03d,Directory %d\r\n", list, d, d > index_file
    path = dir "/LISTS/" list
    for (n = 1; n <= lines; n++) {
      r = rand()
      if (r < 0.1) { line = sprintf("%33s", "") }
      else if (r < 0.125) { printf "%s\r\n", "-----------------" > path; continue }
      else {
        name = sprintf("%s%04d.ZIP", toupper(substr(words[int(rand() * nwords) + 1], 1, 4)), n)
        line = sprintf("%-12s  %7d  %02d-%02d-9%d  ", name, int(rand() * 900000) + 1000,
                       int(rand() * 12) + 1, int(rand() * 28) + 1, int(rand() * 7) + 3)
      }
      desc = ""
      while (length(desc) < 40) desc = desc (desc == "" ? "" : " ") words[int(rand() * nwords) + 1]
      if (d % 50 == 0 && n == 100) desc = "The Zyxwvut " desc
      printf "%s%s\r\n", line, substr(desc, 1, 46) > path
    }
    close(path)
  }
}'
