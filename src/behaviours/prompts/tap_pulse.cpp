#include "behaviours/prompts/tap_pulse.h"

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void TapPulse::Awake() {
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
}

void TapPulse::Update() {
  // The frame shows the age reached so far; the age grows after it (the first frame shows age 0).
  float a = 1;
  if (t < 1)
    a = t;
  else if (t > maxAge - 1)
    a = maxAge - t;
  if (t > maxAge) {
    // Its last frame is still drawn (destruction waits for the end of the frame): drawn at full strength
    // it would flash up just as it should be gone, so it shows nothing.
    a = 0;
    Object::Destroy(&object());
  }
  transform().SetLocalScale(glm::vec3(minScale + t * scaleScale));
  if (SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = Color(1, 1, 1, a * maxAlpha);
  t += clock::DeltaTime();
}

KAVEL_COMPONENT(TapPulse) {
  FIELD(maxAge);
  FIELD(scaleScale);
  FIELD(minScale);
  FIELD(maxAlpha);
  FIELD(t);
  FIELD(spriteRenderer);
}

}  // namespace kavel
