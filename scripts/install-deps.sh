#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# As root it runs apt-get; otherwise it names the one line to run.
set -euo pipefail

packages=(build-essential cmake pkg-config googletest libgtest-dev libgmock-dev
          libbenchmark-dev libncurses-dev libvterm-dev libtelnet-dev libjte-dev libacl1-dev lrzsz zip unzip faketime tmux telnet clang
          tzdata libisofs-dev libarchive-dev genisoimage xorriso libarchive-tools)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
