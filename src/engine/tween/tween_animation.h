#pragma once
// A tween authored in stage data:
//
//   TweenAnimation: {kind: PunchScale, value: [0.2, 0.2, 0], duration: 0.4, playOnEnable: false}
//   TweenAnimation: {kind: Field, component: SpriteRenderer, field: color, channel: 3, value: [0, 0, 0],
//   duration: 1}
//
// It plays when enabled (unless told not to) and on Play or Restart. Restart rewinds a running tween to
// where it began; one that has ended is made afresh and reads its start value again.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

KAVEL_ENUM(TweenAnimationKind, Move, MoveLocal, Rotate, RotateLocal, Scale, PunchPosition, PunchRotation,
           PunchScale, ShakePosition, ShakeRotation, ShakeScale, Field)

class TweenAnimation : public Component {
 public:
  TweenAnimationKind kind = TweenAnimationKind::Move;
  Ref<Object> target;  ///< empty: this object
  glm::vec3 value{0};  ///< the end (world units, Euler degrees, scale), the punch or the shake strength
  float duration = 1;  ///< seconds (a speed with speedBased)
  float delay = 0;     ///< seconds
  Ease ease = Ease::OutQuad;
  int loops = 1;  ///< -1: endless
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool from = false;
  bool speedBased = false;
  bool unscaled = false;
  bool playOnEnable = true;
  int vibrato = 10;       ///< punches and shakes
  float elasticity = 1;   ///< punches, 0..1
  float randomness = 90;  ///< shakes, degrees
  std::string component;  ///< Field: a registered component type on the target
  std::string field;      ///< Field: one of its animatable fields
  int channel = 0;        ///< Field: x, y, z, w (r, g, b, a)
  std::string id;         ///< for tween::Rewind(id) and tween::Kill(id)
  EventList<> onComplete;

  void Play();
  void Restart();
  void Pause();
  void Kill();
  void Complete();
  bool IsPlaying() const { return tween_.IsPlaying(); }

 protected:
  void OnEnable() override;

 private:
  Tween Make();
  Tween tween_;
};

}  // namespace kavel
