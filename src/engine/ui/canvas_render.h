#pragma once
// The canvases through the renderer: every graphic is handed to the render system as a screen-space
// mesh, in the canvases' drawing order, over the world. Images sample their sprite's texture (through
// FindSprite), text the glyph atlas with the distance-field material.
namespace kavel::ui {

class CanvasDrawer;

/// The drawer that hands canvas graphics to the render system (the one in use until another is set).
CanvasDrawer& RendererCanvasDrawer();

}  // namespace kavel::ui
