#pragma once
// The hand-off from the canvases to the renderer: the one interface the renderer implements. In the draw
// phase, after the world, every visible graphic is handed over in drawing order (lower canvases first,
// then each canvas in hierarchy order), once per frame; the renderer draws them in that order with an
// orthographic projection of the screen in pixels, origin bottom-left. What is referred to stays valid
// until the next layout phase.
#include <glm/glm.hpp>

#include <span>

#include "engine/scene/thing.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/graphic.h"

namespace kavel::ui {

struct CanvasDraw {
  ThingId id;       ///< the graphic's component, a stable key for cached buffers
  CanvasMesh mesh;  ///< canvas units, in the element's local space
  CanvasTexture texture;
  std::shared_ptr<Material> material;  ///< null: the canvas's own
  glm::mat4 localToScreen;             ///< element space to screen pixels, clip regions' transforms included
  std::span<const HalfPlane> clip;     ///< screen-pixel cuts of clip regions above it; valid during the call
  Color tint{1};  ///< multiply with each vertex colour: the graphic's tint and the groups' alpha
  int canvasSortOrder = 0;
  unsigned meshVersion = 0;
};

class CanvasDrawer {
 public:
  virtual ~CanvasDrawer() = default;
  /// Called once per frame before the draws, with the screen size in pixels.
  virtual void BeginCanvases(glm::ivec2 screenPixels) {}
  virtual void DrawCanvas(const CanvasDraw& draw) = 0;
};

/// Installs the renderer's side for the running App (null: canvases are laid out but not drawn). The
/// pointer is not owned. Every App starts with RendererCanvasDrawer() (canvas_render.h).
void SetCanvasDrawer(CanvasDrawer* drawer);
/// The canvas draw system's order in the draw phase: a renderer that flushes in that phase runs after.
inline constexpr int kCanvasDrawOrder = -90;

}  // namespace kavel::ui
