# Sourced by the window tests: starts the real game in a window and waits for its title to hold still.
#
#   source title.sh "$kavel"   # sets game (its pid), work (a scratch folder) and window (its X window)
#
# Needs an X display (the tests run under Xvfb), xdotool and ImageMagick. The scratch folder goes, and the
# game ends, when the test exits.
work=$(mktemp -d)
"$1" --size 1280x720 --data-dir "$work/data" >"$work/log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null; wait "$game" 2>/dev/null || true; rm -rf "$work"' EXIT

# The top of the title, where its card is drawn.
card=720x200+280+40

differ() {  # pixels that differ between two pictures
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}

# The title has loaded once its card is drawn (bright) and holds still; a loaded machine takes longer. The
# window is looked up each time: the one that first shows may be replaced while the graphics start.
window=
for ((i = 0; i < 100; i++)); do
  sleep 0.2
  window=$(xdotool search --pid "$game" --name '^Kavel$' 2>/dev/null | tail -n 1 || true)
  [[ -n $window ]] && import -window "$window" -crop "$card" +repage "$work/title.png" 2>/dev/null || continue
  mean=$(convert "$work/title.png" -colorspace Gray -format '%[fx:mean]' info:)
  if [[ -f "$work/previous.png" ]] && awk "BEGIN{exit !($mean > 0.5)}" &&
    (($(differ "$work/title.png" "$work/previous.png") == 0)); then
    break
  fi
  cp "$work/title.png" "$work/previous.png"
done
if [[ -z $window ]]; then
  echo "the game's window never showed"
  cat "$work/log"
  exit 1
fi
