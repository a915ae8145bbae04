/*
 * Maps a fraction along a spline to a value, tells the listeners, then drives one target: a light
 * timeline or a camera's size. Enabling finds that target and resets the watermark that later
 * calls build on.
 */
#include "core/camera/spline_callback.h"

#include <algorithm>

#include "engine/scene/log.h"

namespace kavel {

void SplineCallback::OnEnable() {
  highestValue = lerpFrom;
  camera_.Reset();
  colour_.Reset();
  if (Object* o = lerpComponent.get()) {
    if (VirtualCamera* vcam = o->GetComponent<VirtualCamera>()) {
      camera_ = vcam;
      log::Info("SplineCallback found camera: {}", vcam->Name());
    } else if (LightColorController* timeline = o->GetComponent<LightColorController>()) {
      colour_ = timeline;
    }
  }
}

float SplineCallback::ValueAt(float t) const {
  float a = 0;
  // A start at or past the end would divide by nothing: past the start is then the end.
  if (t > lerpStart) a = lerpStart < 1 ? std::clamp((t - lerpStart) / (1 - lerpStart), 0.f, 1.f) : 1.f;
  // From 5 to 10 with a start of 0.5, t 0.75 gives a = 0.5 and the value 7.5.
  return lerpFrom + (lerpTo - lerpFrom) * a;
}

void SplineCallback::SetSplineParameter(float t) {
  float value = ValueAt(t);
  // The watermark starts at lerpFrom, so with lerpTo below it the value stays at lerpFrom.
  if (maintainHighWatermark && value <= highestValue) value = highestValue;
  highestValue = std::max(highestValue, value);
  onChange(value);
  if (LightColorController* timeline = colour_.get())
    timeline->SetTargetTime(value);
  else if (VirtualCamera* vcam = camera_.get())
    vcam->orthographicSize = value;
}

KAVEL_COMPONENT(SplineCallback) {
  FIELD(onEnter);
  FIELD(onExit);
  FIELD(onChange);
  FIELD(lerpComponent);
  FIELD(lerpFrom);
  FIELD(lerpTo);
  FIELD(lerpStart);
  FIELD(maintainHighWatermark);
  OPERATION(SetSplineParameter);
  OPERATION(OnSplineEnter);
  OPERATION(OnSplineExit);
}

}  // namespace kavel
