/*
 * Moves dissolveAmount towards 1 or 0 each frame, depending on isDissolving, and writes it to the
 * material. StartDissolve and StopDissolve set direction, speed and glow colour but not the
 * amount, so a reversal carries on from the point reached. MaterialiseWithSpeed sets the amount to
 * 1 first and then runs the same way back.
 */
#include "behaviours/materials/dissolve_effect.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
constexpr float kDefaultSpeed = 0.7f;  ///< amount per second: about 1.4 s from whole to gone
constexpr const char* kAmount = "_DissolveAmount";
constexpr const char* kColour = "_DissolveColor";
}  // namespace

void DissolveEffect::OnEnable() {
  if (!material) {
    if (SpriteRenderer* r = GetComponent<SpriteRenderer>()) {
      r->material();  // its own copy, which is from now on its shared material
      material = r->sharedMaterial;
    }
  }
  Write();
}

void DissolveEffect::Write() {
  if (material) material->SetFloat(kAmount, dissolveAmount);
}

void DissolveEffect::Update() {
  const float step = dissolveSpeed * clock::DeltaTime();
  // At 0.7 per second a frame of 0.02 s moves the amount by 0.014; the clamp holds it once it
  // reaches either end.
  dissolveAmount = std::clamp(dissolveAmount + (isDissolving ? step : -step), 0.f, 1.f);
  Write();
}

void DissolveEffect::StartDissolve(float speed, Color colour) {
  // Finds the material if the component has not been enabled yet; with one already set, this just
  // writes the amount again.
  OnEnable();
  log::Info("Start Dissolve {}", speed);
  isDissolving = true;
  if (material) material->SetColor(kColour, colour);
  dissolveSpeed = speed;
}

void DissolveEffect::StopDissolve(float speed, Color colour) {
  OnEnable();
  log::Info("Stop Dissolve {}", speed);
  isDissolving = false;
  if (material) material->SetColor(kColour, colour);
  dissolveSpeed = speed;
}

void DissolveEffect::StartDissolve() { StartDissolve(kDefaultSpeed, startDissolveColor); }
void DissolveEffect::StopDissolve() { StopDissolve(kDefaultSpeed, stopDissolveColor); }
void DissolveEffect::Materialise() { MaterialiseWithSpeed(kDefaultSpeed); }
void DissolveEffect::MaterialiseWithSpeed(float speed) {
  // Set before StopDissolve, whose OnEnable call writes it to the material at once.
  dissolveAmount = 1;
  StopDissolve(speed, stopDissolveColor);
}

KAVEL_COMPONENT(DissolveEffect) {
  FIELD(material);
  FIELD(startDissolveColor);
  FIELD(stopDissolveColor);
  FIELD(dissolveAmount);
  FIELD(dissolveSpeed);
  FIELD(isDissolving);
  // The signature tells the two overloads of the name apart.
  OPERATION_AS(StartDissolve, void(float, Color));
  OPERATION_AS(StopDissolve, void(float, Color));
  OPERATION_AS(StartDissolve, void());
  OPERATION_AS(StopDissolve, void());
  OPERATION(Materialise);
  OPERATION(MaterialiseWithSpeed);
}

}  // namespace kavel
