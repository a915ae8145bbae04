#pragma once
// Fits a canvas's "SafeArea" child to the part of the screen that no notch or system bar covers, and
// tells listeners when the screen's size or orientation changes. All helpers share one record of the
// screen; the first live helper watches it for all of them.
#include <glm/glm.hpp>

#include <vector>

#include "engine/platform/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

class CanvasHelper : public Component {
 public:
  Ref<ui::Canvas> canvas;                    ///< on its object
  Ref<ui::RectTransform> rectTransform;      ///< on its object
  Ref<ui::RectTransform> safeAreaTransform;  ///< its child "SafeArea", or none

  /// The live helpers, in the order they woke.
  static const std::vector<Ref<CanvasHelper>>& Helpers();
  /// Fired (by code listeners) when the screen's size changes, or on a phone its orientation.
  static EventList<>& OnResolutionOrOrientationChanged();
  static glm::vec2 LastResolution();

  /// Anchors the "SafeArea" child to the safe area, as fractions of the screen; nothing without one.
  void ApplySafeArea();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace kavel
