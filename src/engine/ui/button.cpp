#include "engine/ui/button.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"

namespace kavel::ui {

bool Button::IsInteractable() const { return interactable && EffectiveGroupState(object()).interactable; }

SelectionState Button::CurrentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().GetComponent<Graphic>();
}

Color Button::TargetColor(SelectionState s) const {
  Color c = colors.normalColor;
  switch (s) {
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
    default:
      break;
  }
  return c * colors.colorMultiplier;
}

void Button::ApplyNow() {
  shown_ = CurrentState();
  fadeTo_ = TargetColor(shown_);
  fading_ = false;
  if (Graphic* g = Target()) g->tint = fadeTo_;
}

void Button::OnEnable() {
  // The event system tells no inactive button that it lost the selection: while this one was away another
  // may have taken it. Ask, rather than come back showing a selection it no longer has.
  hasSelection_ = EventSystem::Current().Selected() == &object();
  ApplyNow();
}

void Button::OnDisable() {
  // Forget the pointer and show the normal colour at once: a button enabled again starts clean.
  pointerInside_ = pointerDown_ = false;
  if (Graphic* g = Target()) g->tint = TargetColor(SelectionState::Normal);
  fading_ = false;
}

void Button::Update() {
  Graphic* g = Target();
  if (!g) return;
  SelectionState s = CurrentState();
  Color target = TargetColor(s);
  if (s != shown_) {
    // A change of state fades from what is shown now.
    shown_ = s;
    fadeFrom_ = g->tint;
    fadeTo_ = target;
    fadeElapsed_ = 0;
    fading_ = colors.fadeDuration > 0;
  } else {
    // The colours themselves changed (a panel fading its button): follow at once.
    fadeTo_ = target;
  }
  if (fading_) {
    fadeElapsed_ += clock::UnscaledDeltaTime();
    float t = std::min(1.f, fadeElapsed_ / colors.fadeDuration);
    g->tint = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1) fading_ = false;
  } else {
    g->tint = fadeTo_;
  }
}

void Button::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pointerDown_ = true;
}
void Button::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Button::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Button::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  log::Info("Button {} clicked", Path());
  onClick();
}

KAVEL_RECORD(ColorBlock) {
  FIELD(normalColor);
  FIELD(highlightedColor);
  FIELD(pressedColor);
  FIELD(selectedColor);
  FIELD(disabledColor);
  FIELD(colorMultiplier);
  FIELD(fadeDuration);
}

KAVEL_COMPONENT(Button) {
  FIELD(interactable);
  FIELD(colors);
  FIELD(targetGraphic);
  FIELD(onClick);
}

}  // namespace kavel::ui
