#pragma once
// Text through the renderer: the glyph atlas as a texture, and the material that shades the distance
// field. World text is handed to the renderer by default; the canvas draws its text with the same two.
#include <memory>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace kavel::text {

class GlyphAtlas;
class WorldTextDrawer;

/// The running App's texture of the atlas, brought up to date with it first: re-sent to the GPU when a
/// glyph was added, and made anew when the atlas grew.
std::shared_ptr<Texture> AtlasTexture(const GlyphAtlas& atlas);
/// The running App's material of the "text" shader, which draws coverage from the distance field.
const std::shared_ptr<Material>& TextMaterial();

/// The drawer that hands world text to the render system (the one in use until another is set).
WorldTextDrawer& RendererWorldTextDrawer();

}  // namespace kavel::text
