#!/usr/bin/env bash
# The real game in a real window: wait for the title, click Begin as a player would, and see the title
# card give way to the first stage. Needs an X display (the tests run under Xvfb) and xdotool.
set -euo pipefail
kavel=$1
work=$(mktemp -d)
"$kavel" --size 1280x720 --data-dir "$work/data" >"$work/log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'echo "failed at line $LINENO; the game said:"; cat "$work/log"' ERR

# The game's own window, by its process. The first one may be replaced while the graphics start, so a
# window counts once a picture can be taken of it.
window=
for ((i = 0; i < 100; i++)); do
  sleep 0.2
  candidate=$(xdotool search --pid "$game" --name '^Kavel$' 2>/dev/null | tail -n 1 || true)
  if [[ -n $candidate ]] && import -window "$candidate" "$work/probe.png" 2>/dev/null; then
    window=$candidate
    break
  fi
done
[[ -n $window ]] || { echo "the game's window never showed"; cat "$work/log"; exit 1; }

# The top of the title, and the Begin button on the book's cover (its centre, in window pixels, at 1280x720).
card=720x200+280+40
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

# The title has loaded once its card is drawn and holds still; a loaded machine takes longer.
for ((i = 0; i < 100; i++)); do
  sleep 0.2
  import -window "$window" -crop "$card" +repage "$work/before.png" || continue
  mean=$(convert "$work/before.png" -colorspace Gray -format '%[fx:mean]' info:)
  if [[ -f "$work/previous.png" ]] && awk "BEGIN{exit !($mean > 0.5)}" &&
    (($(differ "$work/before.png" "$work/previous.png") == 0)); then
    break
  fi
  cp "$work/before.png" "$work/previous.png"
done

xdotool mousemove --window "$window" 863 469
sleep 0.3
xdotool click --window "$window" 1
# The bars blink and the first stage opens.
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  import -window "$window" -crop "$card" +repage "$work/after.png" || continue
  (($(differ "$work/before.png" "$work/after.png") >= 500)) && break
done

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
