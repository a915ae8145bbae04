#!/usr/bin/env bash
# The journal's seeds are kept: the fall finds the olive seed, and the seeds file says so. Then the game is
# started again on the same data folder, resumed at the plot, and the plot's story is played to its end: it
# strikes the planted seeds out, and the file keeps the olive struck out.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dev" walk falling --data-dir "$work" >"$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
grep -q '{"SeedName":"Olive","Struck":false}' "$work/JournalSeeds.json" ||
  { echo "the olive was not kept: $(cat "$work/JournalSeeds.json" 2>&1)"; exit 1; }
echo '{"KAVEL_DATA": "{\"SavedState\":{\"Game\":\"Story\",\"Story\":\"Plot\",\"Plot\":\"Furrows\"}}"}' >"$work/prefs.json"
"$dev" walk play-on --data-dir "$work" >"$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
grep -q '{"SeedName":"Olive","Struck":true}' "$work/JournalSeeds.json" ||
  { echo "the olive was not kept struck out: $(cat "$work/JournalSeeds.json")"; exit 1; }
echo "the journal kept its olive seed, found and then planted, across runs"
