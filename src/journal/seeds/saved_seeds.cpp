/*
 * Restores the journal's saved seeds into the flag store once, when the component wakes.
 */
#include "journal/seeds/saved_seeds.h"

#include "core/progress/journal_files.h"
#include "engine/scene/log.h"

namespace kavel {

void SavedSeeds::Awake() {
  SeedsFound::Restore();
  log::Info("{}: the journal's saved seeds are back in the flags", Path());
}

KAVEL_COMPONENT(SavedSeeds) {}

}  // namespace kavel
