#pragma once
// What the avatar's taps sound like, as the avatar sees it: the interaction sounds implement it, so the
// walking needs nothing of the narration folder.
#include "engine/scene/app_static.h"
#include "engine/scene/thing.h"

namespace kavel {

class AvatarSounds {
 public:
  virtual ~AvatarSounds() = default;
  virtual void PlayWalkSound() = 0;
  virtual void PlayInteractionSound() = 0;

  /// The sounds in use, or null (the game is then silent when tapped).
  static AvatarSounds* Current() { return current->get(); }
  static void SetCurrent(AvatarSounds* sounds) { *current = Ref<AvatarSounds>(sounds); }

 private:
  static inline AppStatic<Ref<AvatarSounds>> current{nullptr};
};

}  // namespace kavel
