#!/usr/bin/env bash
# The chapter journal remembers: one run attains the fish as Bubbles and leaves the game, a second run on
# the same data folder opens the journal and finds the fish still attained under that name.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dev" walk chapter-journal --data-dir "$work" >"$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
grep -q '"JournalJson"' "$work/prefs.json" || { echo "the journal was not written to the data folder"; exit 1; }
"$dev" walk chapter-journal-again --data-dir "$work" >"$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
grep -q "remembered the fish as Bubbles" "$work/second.log" || { cat "$work/second.log"; exit 1; }
echo "the journal kept the fish as Bubbles across runs"
