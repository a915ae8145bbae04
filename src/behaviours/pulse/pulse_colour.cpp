/*
 * Writes one colour per frame into those of four kinds of renderer that the object carries.
 * OnEnable looks the targets up, sets the end of the fade-in and applies at once; afterwards each
 * Update applies what ColourAt works out from game time. A fade-out hands the alpha to tweens and
 * disables the component.
 */
#include "behaviours/pulse/pulse_colour.h"

#include <algorithm>
#include <cmath>

#include "behaviours/fades/renderer_fade.h"
#include "engine/scene/app.h"
#include "engine/tween/tween.h"

namespace kavel {

void PulseColour::FindTargets() {
  spriteRenderer = GetComponent<SpriteRenderer>();
  uiImage = GetComponent<ui::Image>();
  textMesh = GetComponent<text::TextMesh>();
  textMeshUI = GetComponent<ui::Text>();
}

void PulseColour::OnEnable() {
  FindTargets();
  fadeInUntil = clock::Time() + fadeInDuration;
  Apply();
}

Color PulseColour::ColourAt(double now) const {
  const bool fadingIn = now < fadeInUntil;
  double position = 0;
  if (!fadingIn) {
    // The phase comes from the clock, not from the enabling, so components of equal frequency
    // pulse in step: at 10.25 s and 2 cycles a second, 20.5 cycles give position 0.5.
    double cycles = now * frequency;
    position = cycles - std::floor(cycles);
  }
  Color c = gradient.Evaluate(static_cast<float>(position));
  if (fadingIn) {
    // With a 0.5 s fade and 0.4 s left, r is 0.8 and the alpha is multiplied by 0.2. The cap at 1
    // keeps the factor from going negative for a `now` before the enabling.
    double r = fadeInDuration > 0 ? (fadeInUntil - now) / fadeInDuration : 1.0;
    c.w *= static_cast<float>(1 - std::min(r, 1.0));
  }
  return c;
}

void PulseColour::Apply() {
  const Color c = ColourAt(clock::Time());
  if (auto* r = spriteRenderer.get()) r->color = c;
  if (auto* i = uiImage.get()) i->color = c;
  if (auto* t = textMesh.get()) t->color = c;
  if (auto* t = textMeshUI.get()) t->color = c;
}

void PulseColour::FadeOut() { Fade(false); }
void PulseColour::FadeOutAndDeactivate() { Fade(true); }

void PulseColour::Fade(bool deactivate) {
  if (!spriteRenderer && !textMesh && !uiImage) FindTargets();
  Ref<PulseColour> self(this);
  auto done = [self, deactivate] {
    if (self) self->FadeDone(deactivate);
  };
  if (auto* r = spriteRenderer.get()) fade::FadeAlpha(r, 0, fadeInDuration).OnComplete(this, done);
  if (auto* t = textMesh.get()) fade::FadeAlpha(t, 0, fadeInDuration).OnComplete(this, done);
  if (auto* t = textMeshUI.get()) fade::FadeAlpha(t, 0, fadeInDuration).OnComplete(this, done);
  if (auto* i = uiImage.get()) fade::FadeAlpha(i, 0, fadeInDuration).OnComplete(this, done);
  // Update would otherwise overwrite the alpha that the tweens are lowering.
  SetEnabled(false);
}

void PulseColour::FadeDone(bool deactivate) {
  if (!deactivate) return;
  if (!CancelFadeOut) {
    // Deactivating first leaves the fade-in to the object's next activation; the other order would
    // start it at once.
    object().SetActive(false);
    SetEnabled(true);
  }
  CancelFadeOut = false;
}

KAVEL_COMPONENT(PulseColour) {
  FIELD(gradient);
  FIELD(frequency);
  FIELD(fadeInDuration);
  FIELD(CancelFadeOut);
  OPERATION(FadeOut);
  OPERATION(FadeOutAndDeactivate);
}

}  // namespace kavel
