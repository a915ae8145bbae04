/*
 * Hands the olive to the press found in the scene, then changes its sprite, hides its glow and
 * sets isInPress, which turns every later drop into a no-op.
 */
#include "minigames/olive_press/gethsemane_olive.h"

#include "behaviours/sound/random_audio.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/olive_press/olive_press.h"

namespace kavel {

void GethsemaneOlive::DropOlive() {
  if (isInPress) return;
  OlivePress* press = App::Current().FindObjectOfType<OlivePress>();
  if (!press) {
    // Returning before isInPress is set leaves the olive's look unchanged and lets a later drop
    // try again.
    log::Info("Olive {} dropped with no press to go into", Name());
    return;
  }
  press->DropOlive(&object());
  if (auto* sound = press->GetComponentInChildren<RandomAudioClip>()) sound->PlaySound();
  if (auto* sprite = GetComponent<SpriteRenderer>()) {
    if (materialInPress) sprite->sharedMaterial = materialInPress;
    if (!sortingLayerInPress.empty()) sprite->sortingLayerName = sortingLayerInPress;
  }
  if (Object* glow = glowObject.get()) glow->SetActive(false);
  isInPress = true;
}

KAVEL_COMPONENT(GethsemaneOlive) {
  FIELD(materialInPress);
  FIELD(glowObject);
  FIELD(sortingLayerInPress);
  FIELD(isInPress);
  OPERATION(DropOlive);
}

}  // namespace kavel
