#include "minigames/ascent/tree_of_life_leaf.h"

#include "engine/scene/log.h"

namespace kavel {

void TreeOfLifeLeaf::Awake() {
  if (!game) game = object().GetComponentInParent<TreeOfLifeGame>(true);
}

void TreeOfLifeLeaf::Tap() {
  log::Info("Tap leaf");
  // A leaf made by code, or moved under its game after it woke, looks again.
  if (!game) game = object().GetComponentInParent<TreeOfLifeGame>(true);
  if (TreeOfLifeGame* g = game.get()) g->TapLeaf(&object());
  if (ParticleSystem* burst = particleSystem.get()) {
    Object& o = burst->object();
    o.SetParent(nullptr, true);
    o.SetActive(true);
  }
}

KAVEL_COMPONENT(TreeOfLifeLeaf) {
  FIELD(game);
  FIELD(particleSystem);
  OPERATION(Tap);
}

}  // namespace kavel
