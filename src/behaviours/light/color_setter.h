#pragma once
// Something that maps a colour-timeline position onto what it drives (lights, materials, sprites). The
// timeline controller finds these on its object and below, and hands each the position it reaches.
namespace kavel {

class ColorSetterInterface {
 public:
  virtual ~ColorSetterInterface() = default;
  /// Collects whatever the setter drives (called when the controller gathers its setters).
  virtual void Refresh() = 0;
  /// Applies the timeline position `time` (usually 0..1, not clamped: the gradients decide what a
  /// position outside that range shows).
  virtual void SetColor(float time) = 0;
};

}  // namespace kavel
