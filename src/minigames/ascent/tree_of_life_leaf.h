#pragma once
// A leaf of the tree of life that a finger taps. The tap is bound in the stage data:
//
//   Selectable: {onSelected: [".:TreeOfLifeLeaf Tap"]}
//
// It hands itself to its game, which destroys it, and lets its burst of particles loose at the scene's
// root so that the burst outlives the leaf (give the burst a stop action of Destroy so that it goes when
// it is done).
#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "minigames/ascent/tree_of_life_game.h"

namespace kavel {

class TreeOfLifeLeaf : public Component {
 public:
  Ref<TreeOfLifeGame> game;            ///< found in the parents when not set
  Ref<ParticleSystem> particleSystem;  ///< optional: the burst shown when the leaf is tapped

  void Tap();

 protected:
  void Awake() override;
};

}  // namespace kavel
