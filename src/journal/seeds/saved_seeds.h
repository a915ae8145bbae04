#pragma once
// The seeds the journal keeps across runs. The seed page and the stages read the flag store, which starts
// empty at every launch; the journal's seeds file (SeedsFound) holds what was found and struck out, and
// this puts it back into the flag store as the game's journal wakes, before any stage asks after a seed.
//
//   name: Journal
//   SavedSeeds: {}
#include "engine/scene/component.h"

namespace kavel {

class SavedSeeds : public Component {
 protected:
  void Awake() override;
};

}  // namespace kavel
