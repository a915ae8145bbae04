#pragma once
// Screen-space overlay canvases. A canvas's rectangle is the screen, measured in canvas units: screen
// pixels divided by the canvas's scale factor (which a CanvasScaler sets from a reference resolution).
// The canvas object's transform is set so that world space below it is screen pixels, origin at the
// bottom-left, y up: an element's localToWorld takes its canvas-unit mesh to the screen.
//
// Layout runs in the layout phase: canvas, then each element top-down (layout groups place their
// children first), then the graphics whose rectangle or fields changed rebuild their meshes.
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type.h"

namespace kavel::ui {

class Canvas : public Component {
 public:
  int sortOrder = 0;      ///< higher canvases are drawn over lower ones and are hit first
  float scaleFactor = 1;  ///< screen pixels per canvas unit; a CanvasScaler overrides it

  /// The scale in use since the last layout: screen pixels per canvas unit.
  float EffectiveScale() const { return effectiveScale_; }
  /// Screen pixels to canvas units.
  glm::vec2 ScreenToCanvas(glm::vec2 pixels) const { return pixels / effectiveScale_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct LayoutPass;
  float effectiveScale_ = 1;
};

KAVEL_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize);

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;                          ///< for ConstantPixelSize
  glm::vec2 referenceResolution{1920.f, 1080.f};  ///< pixels the layout was designed for
  /// 0: scale with the width, 1: with the height, between: a blend on a logarithmic scale.
  float matchWidthOrHeight = 0;

  /// The scale factor for a screen of that many pixels.
  float ScaleFor(glm::vec2 screenPixels) const;
};

/// Fades, disables or lets taps through a whole subtree. Groups nest: alphas multiply, and a group that
/// does not block raycasts or is not interactable makes everything below it so, unless a group below
/// ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1;  ///< 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

/// The group settings in effect at an object, its own groups and its ancestors' combined.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const Object& object);

/// The enabled root canvases, in drawing order: by sort order, ties in the order they were enabled.
std::vector<Canvas*> RootCanvases();

/// The root canvas that an object is drawn on, or null.
Canvas* CanvasOf(const Object& object);

/// Runs the layout of every canvas now (the layout phase does this each frame). Code that must read a
/// rectangle right after changing fields calls it.
void RebuildLayout();

}  // namespace kavel::ui
