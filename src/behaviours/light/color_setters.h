#pragma once
// The colour setters of the timeline: each maps the timeline position through its gradient onto what it
// drives. A LightColorController on the same object or above hands them the position.
#include <memory>
#include <string>
#include <vector>

#include "behaviours/light/color_setter.h"
#include "engine/data/gradient.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace kavel {

/// Gives the lights on its object and its active descendants the gradient's colour, all four channels.
class LightColorSetter : public Component, public ColorSetterInterface {
 public:
  Gradient gradient;
  std::vector<Ref<Light2D>> lights;  ///< gathered by Refresh

  void Refresh() override;
  void SetColor(float time) override;
};

/// Gives the lights on its object and its active descendants an intensity of the gradient's alpha times
/// `multiplier`.
class LightIntensitySetter : public Component, public ColorSetterInterface {
 public:
  Gradient gradient;
  std::vector<Ref<Light2D>> lights;  ///< gathered by Refresh
  float multiplier = 1;

  void Refresh() override;
  void SetColor(float time) override;
};

/// Sets the colour `colorName` of its materials to the gradient's colour. It can also flash or pulse the
/// gradient from 0 to 1 and back on its own.
///
/// The materials driven are those listed (code sets them), and those of the listed renderers: each one's
/// shared material, or a copy of its own when it draws with the default material that every sprite shares.
class MaterialColorSetter : public Component, public ColorSetterInterface {
 public:
  Gradient gradient;
  std::vector<std::shared_ptr<Material>> materials;  ///< empty entries are skipped
  std::vector<Ref<Renderer>> renderers;              ///< their materials; empty entries are skipped
  std::string colorName = "_Color";                  ///< the shader's colour uniform
  bool isPulsing = false;                            ///< a running flash begins again after each fall

  void Refresh() override {}
  void SetColor(float time) override;
  /// Rises through the gradient over half of `duration` seconds of game time, falls back over the other
  /// half, and ends at 0 (or begins again while pulsing). Every call runs its own flash.
  void Flash(float duration);
  /// Flashes over and over, each flash `period` seconds long, until StopPulse.
  void StartPulse(float period);
  /// The running flash ends after its current fall.
  void StopPulse() { isPulsing = false; }

 private:
  Routine FlashRoutine(float duration);
};

/// Sets the float `valueName` of its materials to the gradient's alpha; its materials are found as the
/// colour setter's are.
class MaterialValueSetter : public Component, public ColorSetterInterface {
 public:
  Gradient gradient;
  std::vector<std::shared_ptr<Material>> materials;  ///< empty entries are skipped
  std::vector<Ref<Renderer>> renderers;              ///< their materials; empty entries are skipped
  std::string valueName;                             ///< the shader's float uniform

  void Refresh() override {}
  void SetColor(float time) override;
};

/// Gives its sprites the gradient's alpha, keeping their red, green and blue.
class SpriteAlphaSetter : public Component, public ColorSetterInterface {
 public:
  Gradient gradient;
  std::vector<Ref<SpriteRenderer>> spriteRenderers;  ///< empty entries are skipped

  void Refresh() override {}
  void SetColor(float time) override;
  /// Runs the gradient from 0 to 1 over `duration` seconds of game time, ending at 1.
  void TweenGradient(float duration);

 private:
  Routine TweenRoutine(float duration);
};

}  // namespace kavel
