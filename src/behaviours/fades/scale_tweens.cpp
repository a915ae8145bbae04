/*
 * Both components keep the handle of their latest tween and kill it before starting another or
 * setting the scale, so that two writers never compete for it.
 */
#include "behaviours/fades/scale_tweens.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
constexpr float kGrowSeconds = 3;
}

void ScaleFromZero::OnEnable() {
  // Read before the scale is zeroed, as it is the size to grow to.
  const glm::vec3 full = transform().localScale();
  tween_.Kill();
  transform().SetLocalScale(glm::vec3(0));
  tween_ = tween::Scale(object(), full, kGrowSeconds);
}

void ScaleFromZero::ReverseScale(float speedMultiplier) {
  // Written as a negation so that NaN is refused along with 0 and negative values. A multiplier of
  // 2 shrinks in 1.5 s.
  if (!(speedMultiplier > 0)) {
    log::Warning("{}: ScaleFromZero.ReverseScale needs a speed multiplier above 0, not {}", Path(),
                 speedMultiplier);
    return;
  }
  tween_.Kill();
  tween_ = tween::Scale(object(), glm::vec3(0), kGrowSeconds / speedMultiplier);
}

void ScaleTweener::TweenScale(float scale) {
  tween_.Kill();
  tween_ = tween::Scale(object(), glm::vec3(scale), duration);
}

void ScaleTweener::SetLocalScale(float scale) {
  // A tween left running would overwrite the scale set here.
  tween_.Kill();
  transform().SetLocalScale(glm::vec3(scale));
}

KAVEL_COMPONENT(ScaleFromZero) { OPERATION(ReverseScale); }

KAVEL_COMPONENT(ScaleTweener) {
  FIELD(duration);
  OPERATION(TweenScale);
  OPERATION(SetLocalScale);
}

}  // namespace kavel
