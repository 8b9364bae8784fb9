#!/usr/bin/env bash
# A re-configure with no source change must leave the program as built: it brings wagetick up to
# date, re-configures the tree, builds wagetick again and fails if that second build does anything
# beyond ninja's own check of the globbed folders.
# usage: no_relink.sh BUILD_DIR
set -euo pipefail
tree=$1
cmake --build "$tree" --target wagetick >/dev/null
cmake "$tree" >/dev/null
log=$(cmake --build "$tree" --target wagetick -- -d explain 2>&1)
work=$(grep -E '^\[[0-9]+/[0-9]+\] ' <<<"$log" | grep -v 'Re-checking globbed directories' || true)
if [[ -n "$work" ]]; then
  echo "FAIL: a re-configure with no source change rebuilt:"
  echo "$log"
  exit 1
fi
echo "no relink: a re-configure left wagetick as built"
