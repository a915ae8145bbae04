#pragma once
// Text on a canvas, laid out in its element's rectangle in canvas units.
#include "engine/text/text_base.h"
#include "engine/ui/graphic.h"

namespace kavel::ui {

class Text : public text::TextBase, public Graphic {
 public:
  Text() { fontSize = 36; }
  bool raycastTarget = true;
  bool wordWrap = true;  ///< wrap to the rectangle's width

  Component& AsComponent() override { return *this; }
  bool IsRaycastTarget() const override { return raycastTarget; }
  CanvasMesh Mesh() override;
  CanvasTexture Texture() override;
  unsigned MeshVersion() const override { return TextBase::MeshVersion(); }
  /// Width unwrapped, and height when wrapped to the current width: canvas units.
  glm::vec2 PreferredSize();

 protected:
  text::LayoutSettings Settings() override;
};

}  // namespace kavel::ui
