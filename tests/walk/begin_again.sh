#!/usr/bin/env bash
# Begin over a saved story asks first: the title is opened on a data folder that holds one (the shore's),
# and the walk keeps the place, then begins again, and must land on the garden's intro.
set -euo pipefail
dev=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo '{"KAVEL_DATA": "{\"SavedState\":{\"Game\":\"Story\",\"Story\":\"Sower\",\"Sower\":\"Shore\"}}"}' >"$data/prefs.json"
"$dev" walk begin-again --data-dir "$data"
# Begun again: the saved story is the new one's, in the garden.
grep -q 'Garden' "$data/prefs.json" || { echo "the new story was not saved: $(cat "$data/prefs.json")"; exit 1; }
! grep -q 'Shore' "$data/prefs.json" || { echo "the old story was kept: $(cat "$data/prefs.json")"; exit 1; }
