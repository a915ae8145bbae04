#pragma once
// Text in the world: drawn among the sprites by sorting layer and order, laid out about the object's
// origin (centred text is centred on it), in world units.
#include <string>

#include "engine/text/text_base.h"

namespace kavel::text {

class TextMesh : public TextBase {
 public:
  TextMesh() {
    horizontalAlignment = HorizontalAlignment::Center;
    verticalAlignment = VerticalAlignment::Middle;
  }
  float wrapWidth = 0;  ///< world units; 0 or less: lines break only at "\n"
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

 protected:
  LayoutSettings Settings() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kavel::text
