/*
 * Walks a circular list of suggestions; each look advances before it tests, so a valid `from` is
 * itself tested last.
 */
#include "journal/words/suggestion_pool.h"

#include "engine/scene/app.h"

namespace kavel {

int SuggestionPool::StartIndex(int count) {
  if (count <= 0) return kNone;
  if (count == 1) return 0;
  // Integer ranges leave out their upper end: 0 .. count - 2.
  return random().Range(0, count - 1);
}

int SuggestionPool::NextUnselected(int count, int from, const std::function<bool(int)>& selected) {
  if (count <= 0) return kNone;
  // Standing on the last entry makes the first step wrap to 0.
  int i = (from < 0 || from >= count) ? count - 1 : from;
  for (int looked = 0; looked < count; ++looked) {
    i = (i + 1) % count;
    if (!selected || !selected(i)) return i;
  }
  return kNone;
}

}  // namespace kavel
