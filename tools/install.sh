#!/usr/bin/env bash
# Builds the program and installs it into PREFIX (default ~/.local):
#   PREFIX/lib/tessaryn/   the launcher, its libraries, helper programs, Resource/
#   PREFIX/bin/tessaryn    the command (a link to the launcher)
#   PREFIX/share/applications/tessaryn.desktop, PREFIX/share/icons/hicolor/...
# What was installed is listed in PREFIX/lib/tessaryn/install-manifest.txt,
# which tools/uninstall.sh reads to remove exactly that again.
#
# Manifest lines: "file PATH" and "dir PATH" for what the installs put
# there, "kept PATH" for something of yours that stood where the install
# puts a file: it is moved to PATH.before-tessaryn, said so, and moved back
# by the uninstall. Installing again keeps what earlier installs listed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$HOME/.local}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
build=${BUILD_DIR:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh" program icons

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manifest="$prefix/lib/tessaryn/install-manifest.txt"
aside_suffix=.before-tessaryn

# What an earlier install listed.
touch "$work/old"
if [ -f "$manifest" ] && [ ! -L "$manifest" ]; then
  cp "$manifest" "$work/old"
fi
listed() { grep -qxF -- "$1 $2" "$work/old"; }

# What this install puts there: installed into a staging folder first.
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >/dev/null
staged="$work/stage$prefix"
(cd "$staged" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n') | sort >"$work/files"
(cd "$staged" && find . -mindepth 1 -type d -printf '%P\n') | sort >"$work/dirs"
echo "lib/tessaryn/install-manifest.txt" >>"$work/files"

# Anything of someone else's where the install puts a file or a folder is
# moved aside first, never overwritten.
: >"$work/kept"
keep_aside() {
  local path=$1
  local aside="$path$aside_suffix"
  if [ -e "$aside" ] || [ -L "$aside" ]; then
    echo "install: $path is not from this program and $aside is taken; move one of them away first." >&2
    exit 1
  fi
  mv -- "$path" "$aside"
  echo "kept $path" >>"$work/kept"
  echo "install: $path was not installed by this program; it is kept as $aside (the uninstall puts it back)." >&2
}
while IFS= read -r rel; do
  path="$prefix/$rel"
  if { [ -e "$path" ] || [ -L "$path" ]; } && ! listed file "$path"; then
    keep_aside "$path"
  fi
done <"$work/files"
# A folder (or a link to one) is used as it is.
while IFS= read -r rel; do
  path="$prefix/$rel"
  if { [ -e "$path" ] || [ -L "$path" ]; } && [ ! -d "$path" ]; then
    keep_aside "$path"
  fi
done <"$work/dirs"

# The folders this install makes, and those an earlier one made.
: >"$work/ourdirs"
while IFS= read -r rel; do
  path="$prefix/$rel"
  if [ ! -d "$path" ] || listed dir "$path"; then
    echo "dir $path" >>"$work/ourdirs"
  fi
done <"$work/dirs"

cmake --install "$build" --prefix "$prefix" >/dev/null

{
  while IFS= read -r rel; do printf 'file %s/%s\n' "$prefix" "$rel"; done <"$work/files"
  cat "$work/ourdirs"
  # What earlier installs put there and this one did not: still theirs.
  { grep -E '^(file|dir) ' "$work/old" || true; } | while IFS= read -r line; do
    path=${line#* }
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$line"; fi
  done
  grep -E '^kept ' "$work/old" || true
  cat "$work/kept"
} | awk '!seen[$0]++' >"$work/manifest"
mv -- "$work/manifest" "$manifest"
echo "Installed into $prefix; start it with $prefix/bin/tessaryn or from the desktop's menu."
