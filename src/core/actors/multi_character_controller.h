#pragma once
// A group of figures that turn and animate together (a row of guests, a pair of oxen).
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class MultiCharacterController2D : public Component {
 public:
  std::vector<Ref<Object>> childObjects;  ///< the figures; empty entries are passed over

  /// Turns every figure to face `target`, each from where it stands: a 0.2 s turn the short way round.
  void LookTowards(Ref<Object> target);
  /// Fires the trigger on the animator of every figure that has one.
  void SetAnimatorTrigger(std::string name);
};

}  // namespace kavel
