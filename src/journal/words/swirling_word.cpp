/*
 * Moves a word round its parent by polar coordinates: Step updates `angle` and `radius`, derives
 * alpha, position and tilt from them, and ends the word at MAX_ANGLE. Selecting switches Step from
 * advancing the angle to closing the radius, while Wriggle changes the radius from its own routine
 * beside it.
 */
#include "journal/words/swirling_word.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void SwirlingWord::OnEnable() {
  WordSuggestion::OnEnable();
  angle = 0;
  // One step at once, so that the word shows in its place from the first frame.
  Step(clock::DeltaTime());
}

void SwirlingWord::Update() { Step(clock::DeltaTime()); }

float SwirlingWord::AlphaAt(float a) {
  if (a < FADE_ANGLE) return a / FADE_ANGLE;
  if (a >= MAX_ANGLE - FADE_ANGLE) return (MAX_ANGLE - a) / FADE_ANGLE;
  return 1;
}

void SwirlingWord::Step(float dt) {
  if (isSelecting) {
    radius -= kRadiusSpeed * dt;
    if (radius < 0) {
      // Reaching the centre jumps to the last angle, so the End check below fires in this same
      // step.
      angle = MAX_ANGLE;
    } else if (angle < 90) {
      angle = std::min(90.f, angle + kSettleSpeed * dt);
    } else {
      angle = std::max(90.f, angle - kSettleSpeed * dt);
    }
  } else {
    angle += dt * speed * kDegreesPerSecond;
  }
  if (text::TextMesh* t = textMesh.get()) t->color.w = std::clamp(AlphaAt(angle), 0.f, 1.f);
  glm::vec3 centre = object().Parent() ? object().Parent()->transform().position() : glm::vec3(0);
  float radians = glm::radians(angle);
  transform().SetPosition(
      glm::vec3(centre.x + std::cos(radians) * radius, centre.y + std::sin(radians) * radius, centre.z));
  // Upright at the top of the arc, tilted 90 degrees either way at its ends.
  transform().SetLocalEulerAngles({0, 0, angle - 90});
  if (angle >= MAX_ANGLE) End();
}

void SwirlingWord::WriggleAway() { StartRoutine(Wriggle()); }

Routine SwirlingWord::Wriggle() {
  // One unit further out takes about 0.2 s at kRadiusSpeed, so the font shrinks by only about 0.4.
  const float targetRadius = radius + 1;
  text::TextMesh* t = textMesh.get();
  const float targetSize = t ? t->fontSize / 2 : 0;
  Ref<text::TextMesh> text(t);
  while (radius < targetRadius) {
    float dt = clock::DeltaTime();
    radius += kRadiusSpeed * dt;
    if (text::TextMesh* m = text.get(); m && m->fontSize > targetSize)
      m->fontSize = std::max(targetSize, m->fontSize - 2 * dt);
    co_await NextFrame();
  }
}

KAVEL_COMPONENT(SwirlingWord) {
  BASE(WordSuggestion);
  FIELD(angle);
  FIELD(isSelecting);
  OPERATION(GetAngle);
}

}  // namespace kavel
