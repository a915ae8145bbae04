#!/usr/bin/env bash
# Quitting in a scene and coming back: a fresh data folder holds the packed saved state of one scene, with
# names, a photograph's label and unlocked sections from earlier chapters beside it. Resume must open that
# scene, and the story must play on by touch to the end of its chapter (with "finish", to the credits),
# with no logged error, and with the names, the label and the sections still there afterwards.
#   play_on_from_state.sh KAVEL_DEV STATE [finish]
set -euo pipefail
dev=$1
state=$2
walk=play-on
[[ ${3:-} == finish ]] && walk=finish
file=$(dirname "$dev")/content/states/$state.json
[[ -f $file ]] || { echo "no packed state named $state"; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The preferences file holds the progress record and the journal as JSON strings.
record=$(tr -d '\n' <"$file" | sed 's/\\/\\\\/g; s/"/\\"/g')
journal='{\"ElementStates\":{\"Animals\":[\"Fish\"]},\"OverRiddenLabels\":{\"Animals\":[\"Kept Bubbles\"]}}'
printf '{"KAVEL_DATA": "%s", "JournalJson": "%s"}\n' "$record" "$journal" >"$data/prefs.json"
echo '{"AnimalNames":[{"AnimalType":"otter","AnimalName":"Kept noodle"}]}' >"$data/AnimalNames.json"
echo '{"SectionNames":["Animals","Garden","Eve"]}' >"$data/JournalSectionsToShow.json"

out=$("$dev" walk "$walk" --data-dir "$data" 2>&1) || { echo "$out" | tail -30; exit 1; }
if grep -q '^error' <<<"$out"; then
  grep -E '^(walk|error)' <<<"$out" | tail -20
  exit 1
fi
grep -E '^walk: [0-9]+ s:' <<<"$out" | head -1
tail -n 1 <<<"$out"

# What the earlier chapters left must still be there. The garden names its animals and photographs the
# fish itself, so a story resumed there may give them new names; its sections must still hold.
for section in Animals Garden Eve; do
  grep -q "\"$section\"" "$data/JournalSectionsToShow.json" ||
    { echo "the section $section was lost: $(cat "$data/JournalSectionsToShow.json")"; exit 1; }
done
if ! grep -q '"Story":"Garden"' "$file"; then
  grep -q 'Kept noodle' "$data/AnimalNames.json" || { echo "the otter's name was lost: $(cat "$data/AnimalNames.json")"; exit 1; }
  grep -q 'Kept Bubbles' "$data/prefs.json" || { echo "the photograph's label was lost: $(cat "$data/prefs.json")"; exit 1; }
fi
echo "resumed in $state and played on: names, label and sections kept"
