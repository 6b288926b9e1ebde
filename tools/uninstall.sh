#!/usr/bin/env bash
# Removes what tools/install.sh installed into PREFIX (default ~/.local), as
# listed in its manifest: those files, then the folders the installs made
# (only when they are empty), and puts back what the install kept aside
# (PATH.before-tessaryn). Nothing else is touched.
set -euo pipefail
prefix=${1:-$HOME/.local}
prefix=$(cd "$prefix" && pwd)
manifest="$prefix/lib/tessaryn/install-manifest.txt"
aside_suffix=.before-tessaryn
if [ ! -f "$manifest" ] || [ -L "$manifest" ]; then
  echo "uninstall: no installation found in $prefix (no $manifest)" >&2
  exit 1
fi
inside() { case "$1" in "$prefix"/*) return 0 ;; *) return 1 ;; esac; }
dirs=()
kept=()
while IFS= read -r line; do
  kind=${line%% *}
  path=${line#* }
  inside "$path" || { echo "uninstall: skipping $path (outside $prefix)" >&2; continue; }
  case "$kind" in
    file) if [ -L "$path" ] || [ -f "$path" ]; then rm -f -- "$path"; fi ;;
    dir) dirs+=("$path") ;;
    kept) kept+=("$path") ;;
  esac
done <"$manifest"
for path in ${kept[@]+"${kept[@]}"}; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "uninstall: $path is in the way; yours stays as $path$aside_suffix" >&2
  elif [ -e "$path$aside_suffix" ] || [ -L "$path$aside_suffix" ]; then
    mv -- "$path$aside_suffix" "$path"
    echo "uninstall: put back $path"
  fi
done
# Deepest first, so a folder's sub-folders are gone before it.
if [ ${#dirs[@]} -gt 0 ]; then
  printf '%s\n' "${dirs[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
    while IFS= read -r dir; do rmdir -- "$dir" 2>/dev/null || true; done
fi
echo "Removed the installation from $prefix."
