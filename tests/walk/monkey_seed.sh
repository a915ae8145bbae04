#!/bin/bash
# The monkey plays the same game twice from one seed, and another game from another seed: the scene it
# leaves behind (its digest) says so.
set -euo pipefail
dev="$1"
digest() { "$dev" monkey shore --seconds 8 --seed "$1" | sed -n 's/.*digest \([0-9a-f]*\).*/\1/p'; }
a=$(digest 5)
b=$(digest 5)
c=$(digest 6)
echo "seed 5: $a, again: $b; seed 6: $c"
[ -n "$a" ] && [ "$a" = "$b" ] && [ "$a" != "$c" ]
