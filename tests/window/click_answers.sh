#!/usr/bin/env bash
# The real game in a real window: wait for the title, click Begin as a player would, and see the title
# card give way to the first stage. Needs an X display (the tests run under Xvfb) and xdotool.
set -euo pipefail
kavel=$1
work=$(mktemp -d)
"$kavel" --size 1280x720 --data-dir "$work/data" >"$work/log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null || true; rm -rf "$work"' EXIT

window=$(timeout 20 xdotool search --sync --name '^Kavel$' | head -n 1)
sleep 3  # the title loads and its art is drawn

# The title card, and the Begin button below it (its centre, in window pixels).
card=720x200+280+40
import -window "$window" -crop "$card" +repage "$work/before.png"
xdotool mousemove --window "$window" 480 468
sleep 0.3
xdotool click --window "$window" 1
sleep 2.5  # the bars blink and the first stage opens
import -window "$window" -crop "$card" +repage "$work/after.png"

changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
if ! kill -0 "$game" 2>/dev/null; then
  echo "the game ended early:"
  cat "$work/log"
  exit 1
fi
if [[ ${changed%% *} -lt 500 ]]; then
  echo "the card did not change after the click ($changed pixels differ)"
  cat "$work/log"
  exit 1
fi
echo "the click answered: $changed pixels of the card changed"
