#pragma once
// A copy of a template thrown from the object, falling under its own gravity until it lands.
#include <glm/glm.hpp>

#include "engine/data/template.h"
#include "engine/scene/component.h"

namespace kavel {

/// Each enabling throws one copy of `prefab` from the object's position with `velocity`. Once the copy
/// falls below the launch height + `floorOffset`, this object is deactivated (so enabling it again throws
/// anew) and, with `destroyOnLanding`, the copy goes.
class PrefabCanon : public Component {
 public:
  TemplateRef prefab;
  Ref<Object> instance;          ///< the copy in flight
  glm::vec3 velocity{-2, 2, 0};  ///< world units per second at launch
  glm::vec3 currentVelocity{0};  ///< world units per second now
  float floorOffset = 0;         ///< world units above (below 0: under) the launch height
  float gravity = 5;             ///< world units per second squared, downwards
  Ref<Object> prefabParent;      ///< where the copy goes; none: the scene's root
  bool destroyOnLanding = false;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace kavel
