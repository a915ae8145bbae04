/*
 * Runs a coroutine that moves a fraction between random targets, while SetValue turns that
 * fraction into light intensities. OnEnable starts it through StartIfFree, unless another
 * controller has claimed this one by setting its myController. When at least one sub-controller is
 * active, StartTimer claims them and stops their own coroutines, and SetValue then passes them the
 * fraction; OnDisable releases them so that they can start for themselves. UsableLights has to run
 * before lights2D is walked, because it removes the empty entries that the loop in SetValue does
 * not check for.
 */
#include "behaviours/light/light_intensity_controller.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void LightIntensityController::Reset() {
  minTime = 0.1f;
  maxTime = 0.5f;
  Light2D* light = thisLight ? thisLight.get() : GetComponent<Light2D>();
  minIntensity = light ? 0.75f * light->intensity : 0.5f;
  maxIntensity = light ? 1.25f * light->intensity : 1.f;
}

void LightIntensityController::OnEnable() { StartIfFree(); }

void LightIntensityController::StartIfFree() {
  if (myController || !IsActiveAndEnabled() || !UsableLights()) return;
  StartTimer();
}

bool LightIntensityController::UsableLights() {
  if (!thisLight) thisLight = GetComponent<Light2D>();
  if (thisLight && std::find(lights2D.begin(), lights2D.end(), thisLight) == lights2D.end())
    lights2D.push_back(thisLight);
  // Walks backwards so that an erase does not shift the entries still to be visited.
  for (size_t i = lights2D.size(); i-- > 0;)
    if (!lights2D[i]) lights2D.erase(lights2D.begin() + std::ptrdiff_t(i));
  for (const Ref<Light2D>& l : lights2D)
    if (l->IsActiveAndEnabled()) return true;
  return false;
}

bool LightIntensityController::AnySubActive() const {
  for (const Ref<LightIntensityController>& s : subControllers)
    if (s && s->IsActiveAndEnabled()) return true;
  return false;
}

void LightIntensityController::StartTimer() {
  if (AnySubActive()) {
    for (const Ref<LightIntensityController>& s : subControllers) {
      if (!s) continue;
      // Set on inactive ones too, so that StartIfFree refuses if such a one is enabled later.
      s->myController = this;
      s->flicker_.Stop();
    }
  }
  flicker_.Stop();
  flicker_ = StartRoutine(Flicker());
}

void LightIntensityController::OnDisable() {
  flicker_.Stop();
  if (!AnySubActive()) return;
  for (const Ref<LightIntensityController>& s : subControllers) {
    if (!s) continue;
    // Cleared first, since StartIfFree returns at once while it is set.
    s->myController = nullptr;
    s->StartIfFree();
  }
}

void LightIntensityController::SetValue(float fraction) {
  if (UsableLights()) {
    const float v = std::clamp(fraction, 0.f, 1.f);
    for (const Ref<Light2D>& l : lights2D)
      if (l->IsActiveAndEnabled()) l->intensity = minIntensity + v * (maxIntensity - minIntensity);
  } else if (!AnySubActive()) {
    SetEnabled(false);  // nothing left to drive
    return;
  }
  if (!AnySubActive()) return;
  // By handle: a sub-controller may switch itself off, or go, on the way.
  std::vector<Ref<LightIntensityController>> subs = subControllers;
  for (const Ref<LightIntensityController>& s : subs)
    if (s) s->SetValue(fraction);
}

Routine LightIntensityController::Flicker() {
  float start = 0.5f;
  if (Light2D* light = thisLight.get()) {
    const float range = maxIntensity - minIntensity;
    // Begins at the light's present level to avoid a jump: intensity 0.75 in a range of 0.5 to 1
    // gives 0.5. An empty range would divide by zero, so it begins at 0.
    start = range != 0 ? std::clamp((light->intensity - minIntensity) / range, 0.f, 1.f) : 0.f;
  }
  while (enabled()) {
    const float target = random().Value();
    const float length = minTime + random().Value() * (maxTime - minTime);
    float elapsed = 0;
    while (enabled()) {
      co_await EndOfFrame();
      // The component may have been disabled while the routine waited for the frame's end.
      if (!enabled()) co_return;
      elapsed += clock::DeltaTime();
      // With start 0.2, target 0.8 and length 0.3 s, 0.1 s in gives 0.4. A frame that overshoots,
      // or a length of 0, lands exactly on the target.
      if (elapsed <= length && length > 0) {
        SetValue(start + (target - start) * (elapsed / length));
      } else {
        SetValue(target);
        start = target;
        break;
      }
    }
  }
}

KAVEL_COMPONENT(LightIntensityController) {
  FIELD(minIntensity);
  FIELD(maxIntensity);
  FIELD(minTime);
  FIELD(maxTime);
  FIELD(thisLight);
  FIELD(lights2D);
  FIELD(subControllers);
  OPERATION(Reset);
  OPERATION(SetValue);
}

}  // namespace kavel
