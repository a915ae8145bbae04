#!/usr/bin/env bash
# The music as the player hears it: the game resumed in the meadow plays through SDL's disk driver, which
# writes what the device would play (float stereo) to a file, and the file is read back. The music must be there from
# its first note through its first loop, never clipped, never silent, and the loop must join without a
# click: the jump between samples where the loop starts over is no larger than the music's own jumps
# just before it.
set -euo pipefail
dev=$1
content=$(dirname "$dev")/content
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raw=$work/out.raw
rate=48000
fail() {
  echo "$*"
  exit 1
}

# No wait between blocks: the device runs as fast as it can write (about a hundred times real time), so
# that a walk of a second or two still plays the music well past its loop.
mkdir -p "$work/data"
echo '{"KAVEL_DATA": "{\"SavedState\":{\"Game\":\"Story\",\"Story\":\"Garden\",\"Garden\":\"Meadow\"}}"}' \
  >"$work/data/prefs.json"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$raw SDL_DISKAUDIODELAY=0 \
  "$dev" walk resume --device-sound --data-dir "$work/data" >/dev/null 2>"$work/walk.log" ||
  fail "the walk failed: $(cat "$work/walk.log")"
[[ -s $raw ]] || fail "the disk driver wrote nothing"

samples() { od -An -v -f -w8 "$@"; }
# Frame index of the first sample louder than -80 dB.
first_sound() { { samples || true; } | awk '($1 > 1e-4 || $1 < -1e-4 || $2 > 1e-4 || $2 < -1e-4) { print NR - 1; found = 1; exit }
                                END { if (!found) print -1 }'; }
stereo() { sox "$1" -t raw -e floating-point -b 32 -c 2 -r $rate - || true; }
sox_raw=(-t raw -e floating-point -b 32 -c 2 -r $rate)

# The garden music is the only sound of the meadow's coming in, and the device opens for it, so the
# file's first sound is the music's: its start is that sound, less the time the stems take to sound at all.
heard=$(first_sound <"$raw")
((heard >= 0)) || fail "the output is silent throughout"
onset=$(for stem in garden-tune garden-harp; do stereo "$content/sound/$stem.ogg" | first_sound; done | sort -n | head -1)
start=$((heard - onset))
# A voice starts on a block of the device (512 frames, as the game asks of it): the estimate lies a few
# frames off one, or the first sound was not the music's.
block=512
snapped=$(((start + block / 2) / block * block))
((start - snapped <= 16 && snapped - start <= 16 && snapped >= 0)) ||
  fail "the first sound (frame $heard) is not the music's start: the stems sound $onset frames in"
start=$snapped

# The loop's end, in frames, from the event's tempo and loop.
event=$content/sound/garden.yaml
tempo=$(sed -n 's/^tempo: *\([0-9.]*\).*/\1/p' "$event")
loop_end=$(sed -n 's/^loop: *\[ *[0-9.]* *, *\([0-9.]*\) *\].*/\1/p' "$event")
boundary=$(awk -v t="$tempo" -v b="$loop_end" -v r=$rate -v s="$start" 'BEGIN { printf "%d", s + b * 60 / t * r + 0.5 }')
frames=$(($(stat -c %s "$raw") / 8))
((frames >= boundary + rate)) ||
  fail "the walk ended $(((boundary - frames) / rate + 1)) s of sound before the music's loop; only $((frames / rate)) s were written"

# Peak below full scale (the mixer clamps at 1, so a clipped sample reads exactly 1) over the first pass
# and a second of the next.
end=$((boundary + rate))
read -r peak < <(sox "${sox_raw[@]}" "$raw" -n trim "${start}s" "=${end}s" stat 2>&1 |
  awk '/^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 } END { print (max > min ? max : min) }')
awk -v p="$peak" 'BEGIN { exit !(p < 0.999) }' || fail "the music clips: its peak is $peak"

# Never silent: every tenth of a second from the start to a second past the loop holds the music.
tenth=$((rate / 10))
quiet=$(samples -j $((start * 8)) -N $(((end - start) * 8)) "$raw" |
  awk -v n=$tenth '{ s += $1 * $1 + $2 * $2 } NR % n == 0 { if (sqrt(s / (2 * n)) < 0.001) q = q " " (NR / n / 10) "s"; s = 0 }
                   END { print q }')
[[ -z $quiet ]] || fail "the music falls silent at:$quiet (seconds after its start)"

# The join: the largest jump between neighbouring samples within 1.5 ms either side of the loop point
# (where the start was found to a few samples), against the largest of the 10 ms of music before.
around=72
before=480
from=$((boundary - around - before))
read -r join usual < <(samples -j $((from * 8)) -N $(((before + 2 * around) * 8)) "$raw" |
  awk -v before=$before '
    NR > 1 { for (c = 1; c <= 2; ++c) { d = $c - prev[c]; if (d < 0) d = -d
                                          if (NR - 1 <= before) { if (d > usual) usual = d } else if (d > join) join = d } }
    { prev[1] = $1; prev[2] = $2 }
    END { printf "%.5f %.5f\n", join, usual }')
echo "music from frame $start, loop at frame $boundary: peak $peak, jump at the loop $join, usual jump $usual"
awk -v j="$join" -v u="$usual" 'BEGIN { exit !(j <= 2 * u + 1e-4) }' ||
  fail "the loop clicks: a jump of $join where the music's jumps are at most $usual"
