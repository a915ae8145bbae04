#pragma once
// Burns its sprite away and lets it re-form, through the shader float "_DissolveAmount" (0 whole, 1 gone)
// and the colour "_DissolveColor" of the glow along the holes' edge (see content/shaders/dissolve.glsl).
#include <memory>

#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace kavel {

class DissolveEffect : public Component {
 public:
  /// The material driven; when missing, its own sprite renderer's own material (made when enabled).
  std::shared_ptr<Material> material;
  Color startDissolveColor{1, 0.55f, 0.2f, 1};  ///< the glow while dissolving
  Color stopDissolveColor{0.75f, 0.9f, 1, 1};   ///< the glow while re-forming
  float dissolveAmount = 0;                     ///< 0..1
  float dissolveSpeed = 0;                      ///< amount per second
  bool isDissolving = false;                    ///< the amount grows while set, shrinks while clear

  void StartDissolve(float speed, Color colour);
  void StopDissolve(float speed, Color colour);
  /// At 0.7 per second with startDissolveColor / stopDissolveColor.
  void StartDissolve();
  void StopDissolve();
  /// Shows the object dissolved at once, then re-forms it at 0.7 per second.
  void Materialise();
  void MaterialiseWithSpeed(float speed);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Write();
};

}  // namespace kavel
