#pragma once
// Exit hints: a pool of little effects that show the way out of a stage, lent to exits by stage data.
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// A run-wide pool of hints that stage data places on exits, through its single instance:
///
///   onEnter: ["@ShowExitHints TidyUp", "@ShowExitHints Spawn '/East Exit'"]
///
/// Hints lost with the stage whose exits held them are made again, so the pool never runs dry of them.
class ShowExitHints : public Component {
 public:
  TemplateRef hint;                     ///< the hint effect to copy
  int poolSize = 10;                    ///< copies made up front
  bool rotateForExitDirection = false;  ///< turn each hint from facing left to its exit's direction

  static ShowExitHints* Instance() { return instance->get(); }

  void Spawn(Ref<Object> parent);
  void Despawn(Ref<Object> parent);
  /// Despawns the hints of every parent that is no longer active, and forgets those of parents that
  /// are gone (their hints went with them).
  void TidyUp();

  int FreeCount() const { return static_cast<int>(availableObjects.size()); }

 private:
  void Awake() override;
  /// Drops the pool's hints that went with their exits' stages and makes new ones in their place.
  void Replenish();
  Object* MakeHint(const Template& stored, Object* holder);

  std::vector<Ref<Object>> pooledObjects;
  std::deque<Ref<Object>> availableObjects;
  std::vector<std::pair<Ref<Object>, Ref<Object>>> spawnedParticleEffects;  ///< parent, hint
  std::shared_ptr<Template> stored_;                                        ///< the hint, once loaded

  static inline AppStatic<Ref<ShowExitHints>> instance{nullptr};
};

}  // namespace kavel
