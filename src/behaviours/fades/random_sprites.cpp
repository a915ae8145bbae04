/*
 * A single looping routine waits, swaps the sprite and waits again. Enabling stops the old routine
 * before starting another, so two never run together.
 */
#include "behaviours/fades/random_sprites.h"

#include "engine/scene/app.h"

namespace kavel {

void RandomSprites::OnEnable() {
  spriteRenderer = GetComponent<SpriteRenderer>();
  change_.Stop();
  if (spriteRenderer) change_ = StartRoutine(Change());
}

Routine RandomSprites::Change() {
  for (;;) {
    co_await Seconds(delay);
    // Fetched after the wait, because the renderer may have gone meanwhile.
    SpriteRenderer* r = spriteRenderer.get();
    if (r && !sprites.empty())
      r->sprite = sprites[size_t(random().Range(0, static_cast<int>(sprites.size())))];
    if (!enabled()) co_return;
  }
}

KAVEL_COMPONENT(RandomSprites) {
  FIELD(sprites);
  FIELD(delay);
  FIELD(spriteRenderer);
}

}  // namespace kavel
