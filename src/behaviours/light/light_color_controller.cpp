#include "behaviours/light/light_color_controller.h"

#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

void LightColorController::OnEnable() {
  time = targetTime;  // enabling jumps to the target
  GetSetters();
  UpdateSetters();
}

void LightColorController::OnDisable() {
  // The target stays, so that enabling again jumps back to it.
  time = 0;
  UpdateSetters();
}

void LightColorController::Update() {
  if (time != targetTime) {
    // A zero duration would make the step 0/0 in a frame of no time, and a NaN position never arrives.
    float step = fadeDuration > 0 ? clock::DeltaTime() / fadeDuration : INFINITY;
    if (time > targetTime) {
      time -= step;
      if (time <= targetTime) time = targetTime;
    } else {
      time += step;
      if (time >= targetTime) time = targetTime;
    }
  }
  if (time != currentTime) UpdateSetters();
}

void LightColorController::SetTimeImmediate(float t) {
  targetTime = time = t;
  if (t != currentTime && gathered_) UpdateSetters();
}

void LightColorController::IncrementTargetTimeWrap(float inc) {
  targetTime = std::fmod(targetTime + inc, 1.f);
}

void LightColorController::SetTargetTimeIncrementOnly(float t) {
  log::Info("SetTargetTimeIncrementOnly to {} having got to {}", t, time);
  if (time >= t) {
    time = 0;
    log::Info("- SetTargetTimeIncrementOnly to {} reset time", t);
  }
  targetTime = t;
}

void LightColorController::GetSetters() {
  setters.clear();
  for (ColorSetterInterface* s : object().GetComponentsInChildren<ColorSetterInterface>())
    setters.push_back(s);
  gathered_ = true;
  for (const Ref<ColorSetterInterface>& s : setters)
    if (ColorSetterInterface* setter = s.get()) setter->Refresh();
}

void LightColorController::UpdateSetters() {
  currentTime = time;
  // A setter may destroy things (its own included): go by handle, skipping those gone.
  std::vector<Ref<ColorSetterInterface>> list = setters;
  for (const Ref<ColorSetterInterface>& s : list)
    if (ColorSetterInterface* setter = s.get()) setter->SetColor(time);
}

KAVEL_COMPONENT(LightColorController) {
  FIELD(targetTime);
  FIELD(fadeDuration);
  OPERATION(SetTargetTime);
  OPERATION(SetTimeImmediate);
  OPERATION(IncrementTargetTimeWrap);
  OPERATION(SetTargetTimeIncrementOnly);
  OPERATION(GetSetters);
  OPERATION(UpdateSetters);
}

}  // namespace kavel
