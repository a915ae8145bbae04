#!/usr/bin/env bash
# The sea in the real game window, solved with one mouse as the prompt says: the story is read with two
# clicks on its arrow; a Ctrl-drag carries the west wave out to its light and leaves a finger resting on
# it; a plain drag carries the east wave out to its light and holds it there. The sea parts (the game says
# so), and once the mouse lets go the waters stay apart. Positions are window pixels at 1280x720: 72 to a
# world unit, the world's (0, 0) at the middle.
set -euo pipefail
kavel=$1
work=$(mktemp -d)
"$kavel" --scene sea --size 1280x720 --data-dir "$work/data" --verbose >"$work/log" 2>&1 &
game=$!
trap 'xdotool keyup ctrl 2>/dev/null || true; kill "$game" 2>/dev/null; wait "$game" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "$1"
  kill -0 "$game" 2>/dev/null || echo "(the game has ended)"
  tail -n 40 "$work/log"
  exit 1
}
said() { grep -c -F "$1" "$work/log" || true; }
shot() { timeout 20 import -window "$window" -crop "$1" +repage "$2" || fail "no picture of the window"; }
differ() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}
# Window pixels to the screen's, for the pointer moves that the keyboard's Ctrl goes with.
at() { echo $((wx + $1)) $((wy + $2)); }
drag() {  # presses at one point, moves there in steps, and stays pressed
  local x0=$1 y0=$2 x1=$3 y1=$4 i
  # shellcheck disable=SC2046
  xdotool mousemove $(at "$x0" "$y0")
  sleep 0.2
  xdotool mousedown 1
  for ((i = 1; i <= 12; i++)); do
    # shellcheck disable=SC2046
    xdotool mousemove $(at $((x0 + (x1 - x0) * i / 12)) $((y0 + (y1 - y0) * i / 12)))
    sleep 0.05
  done
  sleep 0.3
}

window=
for ((i = 0; i < 100; i++)); do
  sleep 0.2
  window=$(xdotool search --pid "$game" --name '^Kavel$' 2>/dev/null | tail -n 1 || true)
  [[ -n $window ]] && (($(said 'entering "Arriving"') > 0)) && break
done
[[ -n $window ]] || fail "the game's window never showed"
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X
wy=$Y

# The story at the shore: two lines, each moved on by the arrow at the card's right end.
sleep 2
for line in 1 2; do
  xdotool mousemove $(at 1010 90)
  sleep 0.2
  xdotool click 1
  sleep 1.5
done
for ((i = 0; i < 50 && $(said 'entering "Parting"') == 0; i++)); do sleep 0.2; done
(($(said 'entering "Parting"') > 0)) || fail "the story did not come to the waves after its two lines"
sleep 1
shot 1280x400+0+250 "$work/closed.png"

# The west wave (world -0.7, -1.2) carried past its light (-3.3, -1.2) with Ctrl held: its finger rests.
xdotool keydown ctrl
drag 590 446 345 446
xdotool mouseup 1
sleep 0.2
xdotool keyup ctrl
sleep 0.5
(($(said "rests at") > 0)) || fail "the Ctrl-drag left no resting finger"
(($(said "Returning to home") == 0)) || fail "the west wave went home although a finger rests on it"

# The east wave (0.7, -1.2) carried past its light (3.3, -1.2) and held: the sea parts.
drag 690 446 935 446
for ((i = 0; i < 25 && $(said "DoWinEvents Executed") == 0; i++)); do sleep 0.2; done
(($(said "DoWinEvents Executed") > 0)) || fail "the sea did not part with both waves held on their lights"
(($(said 'entering "Parted"') > 0)) || fail "the story did not go on when the sea parted"
xdotool mouseup 1
sleep 4
shot 1280x400+0+250 "$work/parted.png"
changed=$(differ "$work/closed.png" "$work/parted.png")
((changed > 20000)) || fail "the sea does not look parted once let go ($changed pixels changed)"
kill -0 "$game" 2>/dev/null || fail "the game ended"
echo "one mouse parted the sea: a resting finger on one wave, a drag on the other; $changed pixels changed"
