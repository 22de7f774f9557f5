#!/usr/bin/env bash
# Times kesl_cd --publish of a disc of 10,000 files, read from an ISO image
# in place, against find + unzip -p pulling the same archives' FILE_ID.DIZ
# out of the disc's tree on the host (one unzip per archive, as a script
# would do it), and kesl_cd --publish of the tree itself:
#   bench/publish_bench.sh [BIN_DIR] [DIRECTORIES] [FILES_PER_DIRECTORY] [RUNS]
# (defaults build/bin, 100, 100, 3). Every file is a ZIP archive with a
# FILE_ID.DIZ and a small member, made by Python's zipfile; the image is
# made by genisoimage. The commands run in turn, RUNS times, on a warm page
# cache; medians and the ratios are printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
directories=${2:-100}
files=${3:-100}
runs=${4:-3}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/publish-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - "$directories" "$files" <<'PY'
import os, sys, zipfile
directories, files = int(sys.argv[1]), int(sys.argv[2])
for d in range(1, directories + 1):
    path = f"tree/DIR{d:03d}"
    os.makedirs(path)
    for f in range(1, files + 1):
        name = f"{path}/F{d:03d}{f:04d}.ZIP"
        with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
            info = zipfile.ZipInfo("FILE_ID.DIZ", (1995, 3, 14, 12, 0, 0))
            z.writestr(info, f"Bench archive {d}/{f} - a description\r\nof two lines, the second short.\r\n")
            info = zipfile.ZipInfo("PROGRAM.EXE", (1995, 3, 14, 12, 0, 0))
            z.writestr(info, "MZ" + "x" * 2000)
PY
genisoimage -quiet -J -R -o disc.iso tree
mkdir -p bbs/KESL
printf '1\r\nD:\\\r\n0\r\nC:\\KESL\r\n0\r\nunused\r\nC:\\KESL\\C.TXT\r\n500\r\n20\r\nunused\r\nDOORS.LOG\r\nERRORS.LOG\r\n10\r\n' \
  >bbs/KESL/KESL.CFG
printf 'C: ../bbs\nD: ../disc.iso cdrom\nE: ../tree cdrom\n' >bbs/KESLHOST.CFG
echo "disc: $(find tree -type f | wc -l) archives in $directories directories, image $(stat -c %s disc.iso) bytes, $runs runs"

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
publish() {
  rm -f bbs/KESL/CDLIST.CFG bbs/KESL/BENCH.IDX
  (cd bbs/KESL && KESL_HOST="$work/bbs/KESLHOST.CFG" "$bin/kesl_cd" --publish "$1" --name Bench \
     --index BENCH.IDX --lists 'C:\KESL\LISTS')
}
dizzes() { find tree -name '*.ZIP' -exec unzip -p {} FILE_ID.DIZ \; >dizzes.txt; }

cat disc.iso >/dev/null
find tree -type f -exec cat {} + >/dev/null
: >image.t; : >tree.t; : >find.t
for ((run = 1; run <= runs; run++)); do
  seconds publish D: >>image.t
  seconds dizzes >>find.t
  seconds publish E: >>tree.t
done
publish D: >/dev/null
[ "$(grep -c 'Bench archive' bbs/KESL/LISTS/*.LST | awk -F: '{ n += $2 } END { print n }')" -eq $((directories * files)) ] ||
  { echo "publish_bench: the lists do not describe every archive" >&2; exit 1; }
image=$(median <image.t)
tree=$(median <tree.t)
finds=$(median <find.t)
printf 'kesl_cd --publish (image in place)   %8.3f s\n' "$image"
printf 'kesl_cd --publish (the tree)         %8.3f s\n' "$tree"
printf 'find + unzip -p FILE_ID.DIZ (tree)   %8.3f s\n' "$finds"
awk -v a="$image" -v b="$finds" 'BEGIN { printf "publish from the image / find + unzip -p: %.2f\n", a / b }'
