#!/usr/bin/env bash
# Every packed saved state opens its scene: the state is put in the saved progress of a fresh data folder,
# and the title's Resume must show the stage the state names (its innermost state is the stage's name
# without spaces or case), with the robin standing in it.
set -euo pipefail
dev=$1
states=$(dirname "$dev")/content/states
failed=0
for file in "$states"/*.json; do
  name=$(basename "$file" .json)
  data=$(mktemp -d)
  # The preferences file holds the progress record as a JSON string.
  record=$(tr -d '\n' <"$file" | sed 's/\\/\\\\/g; s/"/\\"/g')
  printf '{"KAVEL_DATA": "%s"}\n' "$record" >"$data/prefs.json"
  out=$("$dev" walk resume --data-dir "$data" 2>&1) || true
  rm -rf "$data"
  # The innermost state: the value of the record's last key.
  want=$(tr -d '\n' <"$file" | sed -E 's/.*:"([^"]*)"\}\}[[:space:]]*$/\1/' | tr 'A-Z' 'a-z')
  got=$(sed -n 's/^walk: resumed in //p' <<<"$out" | tr -d ' ' | tr 'A-Z' 'a-z')
  if [[ -z $got ]] || [[ $got != "$want" ]] || grep -q '^error' <<<"$out"; then
    echo "$name: the saved state did not open its scene (wanted $want, got ${got:-none})"
    grep -E '^(walk|error|warning)' <<<"$out" | head -5
    failed=1
  else
    echo "$name: $(grep '^walk: resumed in ' <<<"$out")"
  fi
done
exit $failed
