#!/usr/bin/env bash
# The animals' names are kept: one run names the five animals by the river, a second run on the same data
# folder opens on the title and finds the otters' name on the title book's animals page.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dev" walk name-otters --data-dir "$work" >"$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
grep -q '"AnimalType":"otter"' "$work/AnimalNames.json" || { echo "the names file was not written"; exit 1; }
"$dev" walk name-otters-again --data-dir "$work" >"$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
grep -q "remembered the otters as" "$work/second.log" || { cat "$work/second.log"; exit 1; }
echo "the title book kept the otters' name across runs"
