/*
 * Each component here builds a tween from its object's transform at the moment of the call and
 * hands it to the tween library, keeping no handle to it.
 */
#include "behaviours/motion/entrances.h"

#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {
namespace {
constexpr float kArcSeconds = 2;
}

void EaseInPosition::OnEnable() {
  // From() swaps the ends: with the object at x 5 and an offset of 2, it starts at 7 and finishes
  // at 5.
  tween::Move(object(), transform().position() + offset, duration).From().SetEase(ease);
}

void EaseInPosition::ReverseTween() {
  tween::Move(object(), transform().position() + offset, duration).SetEase(ease);
}

void EaseOutPosition::OnEnable() {
  tween::Move(object(), transform().position() + offset, duration).SetEase(ease);
}

void RotateArc::OnEnable() {
  tween::Rotate(object(), {0, 0, 0}, kArcSeconds, RotateMode::Fast).SetLoops(-1, LoopType::Restart);
}

KAVEL_COMPONENT(EaseInPosition) {
  FIELD(offset);
  FIELD(duration);
  FIELD(ease);
  OPERATION(ReverseTween);
}

KAVEL_COMPONENT(EaseOutPosition) {
  FIELD(offset);
  FIELD(duration);
  FIELD(ease);
}

KAVEL_COMPONENT(RotateArc) {}

}  // namespace kavel
