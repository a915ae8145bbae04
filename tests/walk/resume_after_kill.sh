#!/usr/bin/env bash
# The game killed at any moment of the garden walk resumes: the walk is killed at moments spread over
# its length, the game is started again on the data folder it left, and Resume must bring back the stage
# the robin was in (or the one it was just going into), with the robin standing in it, and no error.
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plays until the walk has entered its first stage: the start-up before it is the same every time.
await_first_stage() {
  for ((t = 0; t < 1000; t++)); do
    grep -q '^walk: in stage ' "$1" 2>/dev/null && return 0
    sleep 0.01
  done
  echo "the walk never entered a stage:"
  cat "$1"
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The stages in the order in which a whole walk enters them, and how long the walk takes after the first.
"$dev" walk garden-walk --data-dir "$work/whole" >/dev/null 2>"$work/whole.log" &
walker=$!
await_first_stage "$work/whole.log"
start=$(now_ms)
wait "$walker"
walk_ms=$(($(now_ms) - start))
mapfile -t order < <(sed -n 's/^walk: in stage //p' "$work/whole.log")

# One kill during start-up, and the rest spread over the walk.
kills=12
for ((i = 0; i < kills; i++)); do
  data="$work/data$i"
  "$dev" walk garden-walk --data-dir "$data" >/dev/null 2>"$work/killed$i.log" &
  walker=$!
  if ((i == 0)); then
    delay_ms=100
  else
    await_first_stage "$work/killed$i.log"
    delay_ms=$((walk_ms * (i - 1) / (kills - 1)))
  fi
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill -9 "$walker" 2>/dev/null || true
  wait "$walker" 2>/dev/null || true

  entered=$(grep -c '^walk: in stage ' "$work/killed$i.log" || true)
  if ((entered == 0)); then
    allowed=" Intro First Light Meadow "  # nothing saved yet (Begin opens the intro), or the stages after it
  else
    allowed=" ${order[entered - 1]} ${order[entered]:-} "
  fi
  if ! "$dev" walk resume --data-dir "$data" >/dev/null 2>"$work/resumed$i.log"; then
    echo "killed ${delay_ms} ms into the walk (in stage ${order[entered - 1]:-none}), the game did not resume:"
    cat "$work/resumed$i.log"
    exit 1
  fi
  got=$(sed -n 's/^walk: resumed in //p' "$work/resumed$i.log")
  if [[ "$allowed" != *" $got "* ]]; then
    echo "killed ${delay_ms} ms into the walk, it resumed in \"$got\", not in one of:$allowed"
    cat "$work/killed$i.log" "$work/resumed$i.log"
    exit 1
  fi
  if ((i == 0)); then
    echo "killed during start-up: resumed in $got"
  else
    echo "killed ${delay_ms} ms into the walk, with ${entered} stage(s) entered: resumed in $got"
  fi
done
