#!/usr/bin/env bash
# The real game in a real window: wait for the title, click Begin as a player would, and see the title
# card give way to the first stage.
set -euo pipefail
kavel=$1
source "$(dirname "$0")/title.sh" "$kavel"
trap 'echo "failed at line $LINENO; the game said:"; cat "$work/log"' ERR

# The Begin button on the book's cover (its centre, in window pixels, at 1280x720).
xdotool mousemove --window "$window" 863 469
sleep 0.3
xdotool click --window "$window" 1
# The bars blink and the first stage opens.
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  import -window "$window" -crop "$card" +repage "$work/after.png" || continue
  (($(differ "$work/title.png" "$work/after.png") >= 500)) && break
done

changed=$(differ "$work/title.png" "$work/after.png")
if ! kill -0 "$game" 2>/dev/null; then
  echo "the game ended early:"
  cat "$work/log"
  exit 1
fi
if [[ $changed -lt 500 ]]; then
  echo "the card did not change after the click ($changed pixels differ)"
  cat "$work/log"
  exit 1
fi
echo "the click answered: $changed pixels of the card changed"
