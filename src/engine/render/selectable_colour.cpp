/*
 * Listens to a Selectable while enabled and works the sprite's colour out again from the current
 * state at each event.
 */
#include "engine/render/selectable_colour.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/touch/select_by_finger.h"

namespace kavel {

Selectable* SelectableRendererColour::Source() const {
  return selectable ? selectable.get() : GetComponent<Selectable>();
}

void SelectableRendererColour::OnEnable() {
  if (Selectable* s = Source()) {
    s->onSelected.AddListener(this, [this](const Finger&) { ApplyColour(); });
    s->onDeselected.AddListener(this, [this] { ApplyColour(); });
  }
  // No listener was attached while this was disabled, so the selection may have changed unnoticed.
  ApplyColour();
}

void SelectableRendererColour::OnDisable() {
  if (Selectable* s = Source()) {
    // `this` is the key the listeners were added under in OnEnable.
    s->onSelected.RemoveListeners(this);
    s->onDeselected.RemoveListeners(this);
  }
}

void SelectableRendererColour::ApplyColour() {
  SpriteRenderer* r = spriteRenderer ? spriteRenderer.get() : GetComponent<SpriteRenderer>();
  if (!r) return;
  Selectable* s = Source();
  // && binds tighter than ?:, so having no Selectable gives the default colour.
  r->color = s && s->IsSelected() ? selectedColour : defaultColour;
}

KAVEL_COMPONENT(SelectableRendererColour) {
  FIELD(spriteRenderer);
  FIELD(selectable);
  FIELD(selectedColour);
  FIELD(defaultColour);
  OPERATION(ApplyColour);
}

}  // namespace kavel
