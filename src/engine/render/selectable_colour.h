#pragma once
// Tints a sprite renderer by whether its Selectable is selected: `selectedColour` while a finger holds
// it, `defaultColour` otherwise. Code that changes the colours calls ApplyColour to show them at once.
//
//   Selectable: {deselectOnUp: true}
//   SelectableRendererColour: {selectedColour: "#ffe36b", defaultColour: "#ffffff"}
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace kavel {

class SpriteRenderer;
class Selectable;

class SelectableRendererColour : public Component {
 public:
  Ref<SpriteRenderer> spriteRenderer;  ///< empty: the one on this object
  Ref<Selectable> selectable;          ///< empty: the one on this object
  Color selectedColour{1, 1, 1, 1};
  Color defaultColour{1, 1, 1, 1};

  /// Shows the colour for the present state.
  void ApplyColour();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Selectable* Source() const;
};

}  // namespace kavel
