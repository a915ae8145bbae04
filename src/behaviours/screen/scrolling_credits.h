#pragma once
// The credits roll: its children are stacked downwards, one row each (more for a child whose name ends
// in "Height x" and a number), and the whole column scrolls up at a steady speed until the last row has
// passed. As it rolls, it can run a colour timeline to its end, so the background changes with it.
#include <glm/glm.hpp>

#include "behaviours/light/light_color_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/tween/tween.h"

namespace kavel {

class ScrollingCredits : public Component {
 public:
  float childHeight = 1;                   ///< world units of one row
  float tweenDistance = 10;                ///< world units the roll goes on past the total height
  float scrollSpeed = 1;                   ///< world units per second
  EventList<> onComplete;                  ///< when the roll has ended
  Ref<LightColorController> bgController;  ///< run to the end of its timeline over 30 s; may be empty
  glm::vec3 startPos{0};                   ///< world position when it was enabled
  float totalHeight = 0;                   ///< world units: the rows of all children
  Tween scrollTween;                       ///< the roll under way, or none

  /// Stacks the children from the top, in child order, and sums their heights into totalHeight.
  void LayoutChildren();
  /// The height of a child by its name: childHeight, times f when the name holds "Height x" followed by
  /// the number f.
  float HeightOf(const Object& child) const;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
};

}  // namespace kavel
