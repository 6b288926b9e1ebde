#!/usr/bin/env bash
# Builds the program and installs it into PREFIX (default ~/.local):
#   PREFIX/lib/tessaryn/   the launcher, its libraries, helper programs, Resource/
#   PREFIX/bin/tessaryn    the command (a link to the launcher)
#   PREFIX/share/applications/tessaryn.desktop, PREFIX/share/icons/hicolor/...
# What was installed is listed in PREFIX/lib/tessaryn/install-manifest.txt,
# which tools/uninstall.sh reads to remove exactly that again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$HOME/.local}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
build=${BUILD_DIR:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh" program icons
# Folders that are there before stay after an uninstall.
before=$(mktemp)
trap 'rm -f "$before"' EXIT
find "$prefix" -type d | sort >"$before"
cmake --install "$build" --prefix "$prefix" >/dev/null
manifest="$prefix/lib/tessaryn/install-manifest.txt"
{
  awk '{ print "file " $0 }' "$build/install_manifest.txt"
  find "$prefix" -type d | sort | comm -13 "$before" - | sed 's/^/dir /'
  echo "file $manifest"
} >"$manifest"
echo "Installed into $prefix; start it with $prefix/bin/tessaryn or from the desktop's menu."
