#include "minigames/wine/last_supper_wine_cup.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/sound/audio_source.h"

namespace kavel {

void LastSupperWineCup::OnEnable() {
  wasFilled = isFilled;
  fillIndex = isFilled && !fillSprites.empty() ? static_cast<int>(fillSprites.size()) - 1 : 0;
}

void LastSupperWineCup::Update() {
  if (isFilled != wasFilled) {
    if (isFilled) {
      filling_ = StartRoutine(Fill());
    } else {
      // An emptied cup stops filling: it would otherwise fill on and tell the story it is full.
      filling_.Stop();
      fillIndex = 0;
      ShowSprite();
    }
  }
  wasFilled = isFilled;
}

Routine LastSupperWineCup::Fill() {
  if (fillSound) fillSound->Play();
  const int count = static_cast<int>(fillSprites.size());
  while (true) {
    if (fillIndex >= count - 1) {
      log::Info("{}: the cup is full", Path());
      onFilled();
      co_return;
    }
    ++fillIndex;
    ShowSprite();
    // A speed of 0 or less fills a sprite a frame rather than never.
    if (fillSpeed > 0) {
      co_await Seconds(1.0 / fillSpeed / count);
    } else {
      co_await NextFrame();
    }
  }
}

void LastSupperWineCup::ShowSprite() {
  auto* renderer = GetComponent<SpriteRenderer>();
  if (!renderer || fillSprites.empty()) return;
  renderer->sprite = fillSprites[size_t(std::clamp(fillIndex, 0, static_cast<int>(fillSprites.size()) - 1))];
}

KAVEL_COMPONENT(LastSupperWineCup) {
  FIELD(fillSprites);
  FIELD(isFilled);
  FIELD(fillSpeed);
  FIELD(fillSound);
  FIELD(onFilled);
  FIELD(fillIndex);
  FIELD(wasFilled);
}

}  // namespace kavel
