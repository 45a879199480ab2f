#!/usr/bin/env bash
# Runs the command blocks of README.md and docs/*.md that are marked
# runnable (a line "<!-- runnable -->" right before a ```sh block), each as
# written, from a folder that looks like the checkout after the README's two
# commands: the tree's files, and build/release standing for the given build.
#   run-doc-commands.sh SOURCE BUILD
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "$src"/* "$src"/.ci; do
  [ -e "$entry" ] || continue
  [ "$(basename "$entry")" = build ] && continue
  ln -s "$entry" "$work/$(basename "$entry")"
done
mkdir -p "$work/build"
ln -s "$build" "$work/build/release"
ln -s "$build" "$work/build/test"

# Each block to a file of its own: blocks/<doc>-<n>.sh
mkdir -p "$work/.blocks"
count=0
for doc in "$src"/README.md "$src"/docs/*.md; do
  [ -f "$doc" ] || continue
  name=$(basename "$doc" .md)
  awk -v out="$work/.blocks/$name" '
    /^<!-- runnable -->$/ { armed = 1; next }
    armed && /^```sh$/ { n++; file = sprintf("%s-%d.sh", out, n); inblock = 1; armed = 0; next }
    inblock && /^```$/ { inblock = 0; close(file); next }
    inblock { print > file; next }
    { armed = 0 }
  ' "$doc"
done

failed=0
for block in "$work"/.blocks/*.sh; do
  [ -e "$block" ] || continue
  count=$((count + 1))
  label=$(basename "$block" .sh)
  if (cd "$work" && timeout 120 bash -euo pipefail "$block") >"$block.out" 2>&1; then
    echo "ok: $label"
  else
    echo "FAILED: $label"
    sed 's/^/    /' "$block" "$block.out"
    failed=$((failed + 1))
  fi
done
if [ "$count" -eq 0 ]; then
  echo "no runnable blocks found" >&2
  exit 1
fi
echo "$count blocks, $failed failed"
[ "$failed" -eq 0 ]
