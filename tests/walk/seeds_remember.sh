#!/usr/bin/env bash
# The journal's seeds are kept: the fall finds the olive seed, and the seeds file says so; then the plot,
# opened on the same data folder, starts with that record read back, plants its seeds, and the file has
# every one of them struck out.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dev" walk falling --data-dir "$work" >"$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
grep -q '{"SeedName":"Olive","Struck":false}' "$work/JournalSeeds.json" ||
  { echo "the olive was not kept: $(cat "$work/JournalSeeds.json" 2>&1)"; exit 1; }
"$dev" walk furrows --data-dir "$work" >"$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
for seed in Oak Fig Olive; do
  grep -q "{\"SeedName\":\"$seed\",\"Struck\":true}" "$work/JournalSeeds.json" ||
    { echo "the $seed was not kept struck out: $(cat "$work/JournalSeeds.json")"; exit 1; }
done
echo "the journal kept its seeds, found and planted, across runs"
