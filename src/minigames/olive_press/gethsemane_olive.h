#pragma once
// An olive of the garden, to be gathered into the press. Dropped (by its own tap or drop event), it goes
// into the active press in the scene, the press's drop sound plays, and it takes on its look in the press.
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class Material;

class GethsemaneOlive : public Component {
 public:
  std::shared_ptr<Material> materialInPress;  ///< optional: the olive's sprite material in the press
  Ref<Object> glowObject;                     ///< optional: the olive's highlight, hidden in the press
  std::string sortingLayerInPress;            ///< the sprite's sorting layer in the press; empty: kept
  bool isInPress = false;

  /// Puts the olive into the active press, once. Nothing when it is in already or no press is active.
  void DropOlive();
};

}  // namespace kavel
