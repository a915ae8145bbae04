#!/usr/bin/env bash
# The pool's names are remembered: one run names the fish and the yak and leaves the game, a second run on
# the same data folder names the fish again and finds the yak's photograph still under its first name.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dev" walk name-fish --data-dir "$work" >"$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
grep -q '"JournalJson"' "$work/prefs.json" || { echo "the journal was not written to the data folder"; exit 1; }
"$dev" walk name-fish-again --data-dir "$work" >"$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
grep -q "the journal remembered the yak as" "$work/second.log" || { cat "$work/second.log"; exit 1; }
grep "^walk: the journal remembered" "$work/second.log"
