/*
 * Each setter evaluates its gradient at the position it is given and writes the result straight to
 * its targets, keeping no position of its own. Light setters must be refreshed first to have any
 * lights, while the others work from lists filled from outside. Flashes, pulses and gradient
 * tweens are routines that call the same SetColor frame by frame, so they and a controller write
 * to the same targets and the last write shows.
 */
#include "behaviours/light/color_setters.h"

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
void GatherLights(Component& self, std::vector<Ref<Light2D>>& out) {
  out.clear();
  for (Light2D* l : self.object().GetComponentsInChildren<Light2D>()) out.push_back(l);
}

// Builds the list anew on each call, so a renderer given another shared material is followed at
// the next SetColor. The pointers do not own the materials and are meant for immediate use only.
std::vector<Material*> Targets(const std::vector<std::shared_ptr<Material>>& materials,
                               const std::vector<Ref<Renderer>>& renderers) {
  std::vector<Material*> out;
  for (const std::shared_ptr<Material>& m : materials)
    if (m) out.push_back(m.get());
  for (const Ref<Renderer>& r : renderers) {
    Renderer* renderer = r.get();
    if (!renderer) continue;
    // Changing the default material would change every sprite of the game.
    out.push_back(renderer->sharedMaterial ? renderer->sharedMaterial.get() : renderer->material());
  }
  return out;
}
}  // namespace

void LightColorSetter::Refresh() { GatherLights(*this, lights); }

void LightColorSetter::SetColor(float time) {
  const Color c = gradient.Evaluate(time);
  for (const Ref<Light2D>& l : lights)
    if (Light2D* light = l.get()) light->color = c;
}

void LightIntensitySetter::Refresh() { GatherLights(*this, lights); }

void LightIntensitySetter::SetColor(float time) {
  // Only the gradient's alpha counts: alpha 0.5 with a multiplier of 3 gives an intensity of 1.5.
  const float v = gradient.Evaluate(time).w * multiplier;
  for (const Ref<Light2D>& l : lights)
    if (Light2D* light = l.get()) light->intensity = v;
}

void MaterialColorSetter::SetColor(float time) {
  const Color c = gradient.Evaluate(time);
  for (Material* m : Targets(materials, renderers)) m->SetColor(colorName, c);
}

void MaterialColorSetter::Flash(float duration) { StartRoutine(FlashRoutine(duration)); }

void MaterialColorSetter::StartPulse(float period) {
  // Set before the routine starts, because the routine reads it to decide whether to repeat. The
  // flag is shared, so a Flash already running repeats as well.
  isPulsing = true;
  StartRoutine(FlashRoutine(period));
}

Routine MaterialColorSetter::FlashRoutine(float duration) {
  // For a duration of 2 s each half lasts 1 s: the position is 0.5 after 0.5 s, and 0.5 again on
  // the way down after 1.5 s. With a duration of 0 neither loop runs, so nothing is divided by
  // zero.
  const double half = duration / 2.0;
  double start = clock::Time();
  for (;;) {
    bool waited = false;
    while (clock::Time() < start + half) {
      SetColor(static_cast<float>((clock::Time() - start) / half));
      co_await NextFrame();
      waited = true;
    }
    // The fall is timed from the planned end of the rise, not from the current frame, so a late
    // frame does not lengthen the flash.
    start += half;
    while (clock::Time() < start + half) {
      SetColor(static_cast<float>(1 - (clock::Time() - start) / half));
      co_await NextFrame();
      waited = true;
    }
    // The last frame of the fall usually stops short of 0, so the end is written explicitly.
    SetColor(0);
    if (!isPulsing || !IsActiveAndEnabled()) co_return;
    // A pulse of no length would begin again at once, for ever, inside one frame.
    if (!waited) co_await NextFrame();
    // A repeat is timed from now, dropping whatever the last frame overshot.
    start = clock::Time();
  }
}

void MaterialValueSetter::SetColor(float time) {
  const float v = gradient.Evaluate(time).w;
  for (Material* m : Targets(materials, renderers)) m->SetFloat(valueName, v);
}

void SpriteAlphaSetter::SetColor(float time) {
  const float a = gradient.Evaluate(time).w;
  for (const Ref<SpriteRenderer>& s : spriteRenderers)
    if (SpriteRenderer* sprite = s.get()) sprite->color.w = a;
}

void SpriteAlphaSetter::TweenGradient(float duration) { StartRoutine(TweenRoutine(duration)); }

Routine SpriteAlphaSetter::TweenRoutine(float duration) {
  float t = 0;
  // Shows the start at once, before the first wait.
  SetColor(0);
  for (;;) {
    co_await NextFrame();
    // A frame of 0.1 s with a duration of 0.5 s adds 0.2. A duration of 0 or less adds the whole
    // 1, so the run ends on the next frame.
    t += duration > 0 ? clock::DeltaTime() / duration : 1.f;
    if (t >= 1) break;
    SetColor(t);
  }
  // The loop leaves without applying the step that reached 1, so the exact end is written here
  // whatever the overshoot.
  SetColor(1);
}

KAVEL_COMPONENT(LightColorSetter) {
  FIELD(gradient);
  FIELD(lights);
  OPERATION(Refresh);
  OPERATION(SetColor);
}

KAVEL_COMPONENT(LightIntensitySetter) {
  FIELD(gradient);
  FIELD(lights);
  FIELD(multiplier);
  OPERATION(Refresh);
  OPERATION(SetColor);
}

KAVEL_COMPONENT(MaterialColorSetter) {
  FIELD(renderers);
  FIELD(gradient);
  FIELD(colorName);
  FIELD(isPulsing);
  OPERATION(SetColor);
  OPERATION(Flash);
  OPERATION(StartPulse);
  OPERATION(StopPulse);
}

KAVEL_COMPONENT(MaterialValueSetter) {
  FIELD(renderers);
  FIELD(gradient);
  FIELD(valueName);
  OPERATION(SetColor);
}

KAVEL_COMPONENT(SpriteAlphaSetter) {
  FIELD(gradient);
  FIELD(spriteRenderers);
  OPERATION(SetColor);
  OPERATION(TweenGradient);
}

}  // namespace kavel
