#!/usr/bin/env bash
# Removes what tools/install.sh installed into PREFIX (default ~/.local), as
# listed in its manifest: those files, then the folders the install made
# (only when they are empty). Nothing else is touched.
set -euo pipefail
prefix=${1:-$HOME/.local}
prefix=$(cd "$prefix" && pwd)
manifest="$prefix/lib/tessaryn/install-manifest.txt"
if [ ! -f "$manifest" ]; then
  echo "uninstall: no installation found in $prefix (no $manifest)" >&2
  exit 1
fi
inside() { case "$1" in "$prefix"/*) return 0 ;; *) return 1 ;; esac; }
dirs=()
while IFS= read -r line; do
  kind=${line%% *}
  path=${line#* }
  inside "$path" || { echo "uninstall: skipping $path (outside $prefix)" >&2; continue; }
  case "$kind" in
    file) [ -L "$path" ] || [ -f "$path" ] && rm -f -- "$path" ;;
    dir) dirs+=("$path") ;;
  esac
done <"$manifest"
# Deepest first, so a folder's sub-folders are gone before it.
if [ ${#dirs[@]} -gt 0 ]; then
  printf '%s\n' "${dirs[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
    while IFS= read -r dir; do rmdir -- "$dir" 2>/dev/null || true; done
fi
echo "Removed the installation from $prefix."
