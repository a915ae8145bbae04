#pragma once
// Puzzle objects that a tap goes to before the avatar's walk.
#include <functional>
#include <optional>
#include <string>

#include "core/actors/walk_spline.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"

namespace kavel {

class AvatarInputController;

class BasePuzzleBehaviour : public Component {
 public:
  virtual std::string Identify() { return {}; }
  /// Whether tap-walking stays locked until `release` runs.
  virtual bool KeepDisabled(std::function<void()> release) { return false; }
  virtual void DoPuzzleTappedThing(AvatarInputController& caller) {}
};

/// A tapped puzzle walks the avatar to its spectating spot.
class PuzzleWalkOverride : public BasePuzzleBehaviour {
 public:
  bool DisablePCInteraction = false;       ///< a tap locks tap-walking until the puzzle releases it
  glm::vec3 preferredSpectatePosition{0};  ///< world units from the puzzle to where the avatar waits
  float walkRadius = 0;                    ///< world units: no walk when the avatar is this close

  std::string Identify() override { return Name(); }
  bool KeepDisabled(std::function<void()> release) override;
  void DoPuzzleTappedThing(AvatarInputController& caller) override;
  /// After `delay` seconds runs the stored release action.
  void ClearDisablePcInteraction(float delay);

  static inline AppStatic<Ref<PuzzleWalkOverride>> currentPuzzle{Ref<PuzzleWalkOverride>()};
  static inline AppStatic<bool> PuzzleOverRideActivated{false};
  static inline AppStatic<glm::vec3> OverRideWalkTarget{glm::vec3(0)};

 private:
  Routine Release(float delay);
  std::optional<WalkDestination> myWalkDestination;
  std::function<void()> cbClearPreventPCInteract;
};

}  // namespace kavel
