/*
 * Turns one age into an alpha for each target object and writes it to the sprites, and if asked
 * the sprite shapes, beneath that object. Update moves age towards targetAge, and the renderers
 * are written again when age differs from currentAge, the age last applied. The renderer lists are
 * gathered on enabling and run parallel to targetObjects, so they must be gathered again after
 * that list changes.
 */
#include "behaviours/fades/age_fade_controller.h"

#include <algorithm>

#include "behaviours/fades/renderer_fade.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

float AgeFadeController::AlphaAt(int index, int count, float a, float c) {
  if (count < 2) return 1;
  // With 4 objects and a crossover of 0.02, object 1 owns 0.25 to 0.5: it fades in from 0.23, is
  // full from 0.25 to 0.48 and is gone at 0.5. At age 0.24 it has (0.24 - 0.23) / 0.02 = 0.5, and
  // object 0 has (0.25 - 0.24) / 0.02 = 0.5 as well.
  const float start = float(index) / float(count), end = float(index + 1) / float(count);
  if (a > end) return 0;
  if (a < start - c) return 0;
  // A crossover of 0 leaves no fading band: the object shows from its slot's start.
  if (a < start) return c > 0 ? std::clamp((a - (start - c)) / c, 0.f, 1.f) : 0.f;
  // The last object has no successor to fade to, so it stays full up to age 1.
  if (index == count - 1) return 1;
  if (a <= end - c) return 1;
  return c > 0 ? std::clamp((end - a) / c, 0.f, 1.f) : 1.f;
}

void AgeFadeController::SetTargetAge(float a) { targetAge = a; }

void AgeFadeController::SetAge(float a) {
  age = a;
  targetAge = a;
  if (age != currentAge) UpdateSpriteRenderers();
}

void AgeFadeController::GetSpriteRenderers() {
  spriteRenderers.clear();
  spriteShapes.clear();
  for (const Ref<Object>& target : targetObjects) {
    std::vector<Ref<SpriteRenderer>> sprites;
    std::vector<Ref<SpriteShapeRenderer>> shapes;
    if (Object* o = target.get()) {
      for (SpriteRenderer* r : o->GetComponentsInChildren<SpriteRenderer>(true)) sprites.emplace_back(r);
      if (includeSpriteShapes)
        for (SpriteShapeRenderer* s : o->GetComponentsInChildren<SpriteShapeRenderer>(true))
          shapes.emplace_back(s);
    }
    // Added even when the target is missing, as an empty list, so that index i here still means
    // targetObjects[i].
    spriteRenderers.push_back(std::move(sprites));
    if (includeSpriteShapes) spriteShapes.push_back(std::move(shapes));
  }
}

void AgeFadeController::UpdateSpriteRenderers() {
  currentAge = age;
  const int count = static_cast<int>(targetObjects.size());
  for (int i = 0; i < count; ++i) {
    const float alpha = AlphaAt(i, count, age, crossoverSize);
    if (size_t(i) < spriteRenderers.size())
      for (const Ref<SpriteRenderer>& r : spriteRenderers[size_t(i)]) fade::SetAlpha(r.get(), alpha);
    if (includeSpriteShapes && size_t(i) < spriteShapes.size()) {
      const auto& shapes = spriteShapes[size_t(i)];
      log::Info("Fading sprite shapes {}: {}", i, shapes.size());
      for (const Ref<SpriteShapeRenderer>& s : shapes) fade::SetAlpha(s.get(), alpha);
    } else {
      log::Info("No sprite shapes {}", i);
    }
  }
}

void AgeFadeController::OnEnable() {
  // Enabling shows the target age at once, without moving through the ages between.
  age = targetAge;
  GetSpriteRenderers();
  UpdateSpriteRenderers();
}

void AgeFadeController::OnDisable() {
  // Leaves the renderers as they look at age 0. targetAge is kept, so the next enabling returns to
  // it.
  age = 0;
  UpdateSpriteRenderers();
}

void AgeFadeController::Update() {
  const float step = ageSpeed * clock::DeltaTime();
  if (age < targetAge) {
    // Stopping exactly on the target lets age equal currentAge from then on, which ends the
    // rewriting of the renderers.
    age = std::min(age + step, targetAge);
  } else if (age > targetAge) {
    age = std::max(age - step, targetAge);
  }
  if (age != currentAge) UpdateSpriteRenderers();
}

KAVEL_COMPONENT(AgeFadeController) {
  FIELD(targetObjects);
  FIELD(age);
  FIELD(targetAge);
  FIELD(currentAge);
  FIELD(ageSpeed);
  FIELD(crossoverSize);
  FIELD(includeSpriteShapes);
  FIELD(spriteRenderers);
  FIELD(spriteShapes);
  OPERATION(SetTargetAge);
  OPERATION(SetAge);
  OPERATION(GetSpriteRenderers);
  OPERATION(UpdateSpriteRenderers);
}

}  // namespace kavel
