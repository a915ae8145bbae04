#pragma once
// Which suggestion a word game spawns next. The games walk a fixed list of suggestions in turn from a
// random start and skip the ones the player has already chosen. A list that is empty, or whose every
// entry is chosen (a table that yields three suggestions or fewer, all three taken), has no next word:
// the walk looks at each entry once and reports that, instead of going round for ever or stepping off
// the end of the list.
#include <functional>

namespace kavel {

struct SuggestionPool {
  /// No suggestion can be shown.
  static constexpr int kNone = -1;

  /// Where a round starts: a random position from 0 to `count` - 2 (the first word spawned is the one
  /// after it), 0 for a list of one, kNone for an empty one.
  static int StartIndex(int count);
  /// The position after `from` (wrapping to 0 after the last) of the first suggestion for which
  /// `selected` is false, or kNone when there is none. `from` may be kNone or out of the list: the walk
  /// then starts at 0.
  static int NextUnselected(int count, int from, const std::function<bool(int)>& selected);
};

}  // namespace kavel
