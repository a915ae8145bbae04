#!/usr/bin/env bash
# The debug panel in the real game window: three clicks in a corner open it, its slider sets the time
# scale, and its saved states start the garden walk from the title without Begin, and then the shore from
# within the meadow. Positions are window pixels of the panel's layout at 1280x720.
set -euo pipefail
kavel=$1
source "$(dirname "$0")/title.sh" "$kavel"

fail() {
  echo "$1"
  kill -0 "$game" 2>/dev/null || echo "(the game has ended)"
  echo "its windows now: $(xdotool search --pid "$game" 2>/dev/null | tr '\n' ' ')"
  cat "$work/log"
  exit 1
}
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click --window "$window" 1
  sleep 0.5
}
shot() {  # a picture of part of the window
  timeout 20 import -window "$window" -crop "$1" +repage "$2" || fail "no picture of the window"
}
pref() {  # the preference's value as prefs.json has it
  sed -n "s/^ *\"$1\": *\(.*\),\{0,1\}$/\1/p" "$work/data/prefs.json" | sed 's/,$//'
}

# The panel's window "Run From State", beside it, lists the packed states sorted by name, one row each,
# twelve to a page with a pager below: where a state's row, the pager and the run button show.
states=$(cd "$(dirname "$kavel")/content/states" && ls -1 *.json | sed 's/\.json$//' | LC_ALL=C sort)
count=$(echo "$states" | wc -l)
rows=$((count > 12 ? 12 : count))
pager_y=$((97 + 33 * rows))
run_y=$((pager_y + (count > 12 ? 33 : 0) + 25))
page=0  # the page the panel shows
show() {  # pages on to a state; row_y is then the y of its row
  local i=0 name
  for name in $states; do
    if [[ $name == "$1" ]]; then
      while ((page < i / 12)); do click 515 "$pager_y"; page=$((page + 1)); done
      while ((page > i / 12)); do click 480 "$pager_y"; page=$((page - 1)); done
      row_y=$((97 + 33 * (i % 12)))
      return
    fi
    i=$((i + 1))
  done
  echo "no packed state $1" >&2
  exit 1
}

panel=430x500+10+10
shot "$panel" "$work/closed.png"

# Three quick clicks in the bottom left corner open the panel.
xdotool mousemove --window "$window" 20 700
xdotool click --window "$window" --repeat 3 --delay 150 1
for ((i = 0; i < 25; i++)); do
  sleep 0.2
  shot "$panel" "$work/open.png"
  opened=$(differ "$work/closed.png" "$work/open.png")
  ((opened > 20000)) && break
done
[[ $opened -gt 20000 ]] || fail "the panel did not open after three corner clicks ($opened pixels differ)"

# The right end of the time-scale slider: 25 times as fast, stored at once.
click 328 127
scale=$(pref EditorTimeScale)
[[ ${scale%%.*} -ge 20 ]] || fail "the time scale was not set by the slider (EditorTimeScale: '$scale')"

# Refresh lists the packed states; pick the garden walk's and run it.
click 511 63
show garden-walk
click 500 "$row_y"
[[ $(pref SELECTEDSTATE) == '"garden-walk"' ]] || fail "the garden walk's state was not selected ($(pref SELECTEDSTATE))"
click 564 "$run_y"  # below the packed states
xdotool key --window "$window" F1  # closes the panel
sleep 2  # the bars blink and the meadow opens, quickly at this time scale
shot "$panel" "$work/closed-again.png"
shot "$card" "$work/meadow.png"

kill -0 "$game" 2>/dev/null || fail "the game ended early"
grep -q 'Garden\\":\\"Meadow' "$work/data/prefs.json" ||
  fail "the saved progress is not the garden walk's state"
changed=$(differ "$work/title.png" "$work/meadow.png")
[[ $changed -gt 500 ]] || fail "the title did not give way to the meadow ($changed pixels of the card differ)"

# From within the story: the shore's state leaves the meadow for the lake shore.
xdotool key --window "$window" F1
sleep 0.5
show shore
click 500 "$row_y"
[[ $(pref SELECTEDSTATE) == '"shore"' ]] || fail "the shore's state was not selected ($(pref SELECTEDSTATE))"
click 564 "$run_y"
xdotool key --window "$window" F1
sleep 2
shot "$card" "$work/shore.png"
kill -0 "$game" 2>/dev/null || fail "the game ended early"
grep -q 'Sower\\":\\"Shore' "$work/data/prefs.json" ||
  fail "the saved progress is not the shore's state: $(pref KAVEL_DATA)"
moved=$(differ "$work/meadow.png" "$work/shore.png")
[[ $moved -gt 500 ]] || fail "the meadow did not give way to the shore ($moved pixels of the card differ)"

if grep -qE '^(error|warning)' "$work/log"; then fail "the game logged an error or a warning"; fi
echo "the panel opened ($opened pixels), set the time scale to $scale, ran the garden walk's state from" \
  "the title ($changed pixels of the card changed) and the shore's from the meadow ($moved)"
