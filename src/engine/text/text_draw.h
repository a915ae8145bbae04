#pragma once
// The hand-off from world text to the renderer: the one interface the renderer implements. In the draw
// phase every enabled TextMesh on an active object is handed over once, in no particular order; the
// renderer sorts by layer and order with its sprites. Everything referred to lives until the next frame's
// layout at least; compare meshVersion and the atlas version to skip uploads.
#include <glm/glm.hpp>

#include <string_view>

#include "engine/scene/thing.h"

namespace kavel::text {

class GlyphAtlas;
struct TextLayout;

struct WorldTextDraw {
  ThingId id;               ///< the TextMesh, a stable key for cached buffers
  const TextLayout* mesh;   ///< vertices in the object's local space, world units
  const GlyphAtlas* atlas;  ///< an 8-bit distance field (see font.h)
  glm::mat4 localToWorld;
  std::string_view sortingLayer;
  int sortingOrder = 0;
  unsigned meshVersion = 0;
};

class WorldTextDrawer {
 public:
  virtual ~WorldTextDrawer() = default;
  virtual void DrawWorldText(const WorldTextDraw& draw) = 0;
};

/// Installs the renderer's side for the running App (null: world text is laid out but not drawn). The
/// pointer is not owned. Every App starts with RendererWorldTextDrawer() (text_render.h).
void SetWorldTextDrawer(WorldTextDrawer* drawer);
/// The order of the world-text system within the draw phase: a renderer that collects and then draws
/// in that phase must run after it.
inline constexpr int kWorldTextDrawOrder = -100;

}  // namespace kavel::text
