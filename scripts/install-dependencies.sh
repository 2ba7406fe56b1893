#!/usr/bin/env bash
# Installs the Debian packages for the purposes named, each a list in
# scripts/packages/PURPOSE.txt (one package a line, # for comments):
#   scripts/install-dependencies.sh build        building and running
#   scripts/install-dependencies.sh build test   and the whole test suite
# Without a purpose, every list is installed.
set -euo pipefail
cd "$(dirname "$0")/packages"
purposes=("$@")
if [ ${#purposes[@]} -eq 0 ]; then
  for list in *.txt; do purposes+=("${list%.txt}"); done
fi
packages=()
for purpose in "${purposes[@]}"; do
  [ -f "$purpose.txt" ] || { echo "install-dependencies: no list scripts/packages/$purpose.txt" >&2; exit 2; }
  while read -r package _; do
    [ -n "$package" ] && [ "${package:0:1}" != "#" ] && packages+=("$package")
  done <"$purpose.txt"
done
installed=$(dpkg-query -W -f='${Status}\n' "${packages[@]}" 2>/dev/null | grep -c 'install ok installed' || true)
if [ "$installed" -ne "${#packages[@]}" ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi
