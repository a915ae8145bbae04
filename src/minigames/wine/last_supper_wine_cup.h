#pragma once
// The cup at the end of the wine's way. A flow that runs into its collider marks it filled; it then shows
// its fill sprites in turn, from empty to full, and tells the story once it is full.
#include <memory>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class AudioSource;

class LastSupperWineCup : public Component {
 public:
  std::vector<std::shared_ptr<Sprite>> fillSprites;  ///< from empty to full
  bool isFilled = false;                             ///< set by a flow that reaches the cup
  float fillSpeed = 1;         ///< whole runs through the sprites per second (1: full in about a second)
  Ref<AudioSource> fillSound;  ///< optional: played as the cup begins to fill
  EventList<> onFilled;        ///< once the last sprite shows
  int fillIndex = 0;           ///< the entry of `fillSprites` that shows
  bool wasFilled = false;      ///< `isFilled` as it was last frame

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Routine Fill();
  void ShowSprite();
  RoutineHandle filling_;
};

}  // namespace kavel
