/*
 * Steps a probe about the grid and shows whether its square is occupied. A key changes _pos at
 * once while the object glides after it, so the test in Update concerns the destination, not the
 * place where the probe is drawn.
 */
#include "minigames/serpents/snake_collision_detector.h"

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "minigames/serpents/snake_keys.h"
#include "minigames/serpents/snake_mini_game.h"

namespace kavel {

namespace {
constexpr float kTweenSeconds = 0.2f;
}

void SnakeCollisionDetector::Start() {
  if (!indicator) indicator = GetComponent<SpriteRenderer>();
  if (indicator) indicator->color = {1, 1, 1, 1};
  // Snapping to whole numbers keeps later unit steps on the grid: (2.4, 0.6, 0) becomes (2, 1, 0).
  glm::vec3 p = transform().localPosition();
  p = {std::rint(p.x), std::rint(p.y), std::rint(p.z)};
  transform().SetLocalPosition(p);
  _pos = p;
}

void SnakeCollisionDetector::Update() {
  struct Step {
    const char* key;
    glm::vec3 by;
  };
  static constexpr Step kSteps[] = {{"S", {0, -1, 0}}, {"W", {0, 1, 0}}, {"A", {-1, 0, 0}}, {"D", {1, 0, 0}}};
  for (const Step& s : kSteps) {
    if (!serpents::KeyWentDown(s.key)) continue;
    _pos += s.by;
    tween::MoveLocal(object(), _pos, kTweenSeconds);
    // One step a frame at most; of keys pressed together, the first in the table wins.
    break;
  }
  if (!miniGame) return;
  // _pos is local to the parent, but the occupancy test is given world coordinates.
  const glm::vec3 world = object().Parent() ? object().Parent()->transform().TransformPoint(_pos) : _pos;
  const bool occupied = miniGame->CheckXYforSnake(glm::vec2(world));
  // Tweens start only when the answer changes, not afresh on every frame.
  if (occupied == isOn) return;
  isOn = occupied;
  Object& shown = indicator ? indicator->object() : object();
  tween::Scale(shown, isOn ? maxScale : 1.f, kTweenSeconds);
  if (SpriteRenderer* sprite = indicator.get()) {
    Ref<SpriteRenderer> ref(sprite);
    tween::Colour(
        sprite, [ref] { return ref ? ref->color : Color(1); },
        [ref](Color c) {
          if (ref) ref->color = c;
        },
        isOn ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1), kTweenSeconds);
  }
}

KAVEL_COMPONENT(SnakeCollisionDetector) {
  FIELD(miniGame);
  FIELD(indicator);
  FIELD(maxScale);
  FIELD(isOn);
  FIELD(_pos);
}

}  // namespace kavel
