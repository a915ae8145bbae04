#pragma once
// A doorway out of a stage, on the object of a walk-spline junction. When the avatar's walk passes the
// junction the exit is used: it records the name of the exit to enter by in the next stage as the last
// trigger (saved at once) and fires onExit, which stage data binds to StageController.SendPsmToParent with
// the exit's label.
//
//   - name: WestExit
//     SplineNode: {connections: [{spline: ../Path, point: 0}]}
//     ExitPoint:
//       enterPosition: [1.5, 0, 0]
//       targetExitName: EastExit
//       prefabAssetReference: stages/sower/soils
//       onExit: ["/:StageController SendPsmToParent ToSoils"]
#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>

#include "core/actors/entity.h"
#include "core/actors/walk_spline.h"
#include "engine/data/template.h"
#include "engine/scene/event_list.h"
#include "engine/spline/spline_node.h"

namespace kavel {

class ExitPoint : public Entity, public JunctionExit {
 public:
  /// Below this length an enterPosition has no direction.
  static constexpr float kNoDirection = 1e-5f;

  glm::vec3 enterPosition{0};  ///< world units, from the exit to its walk-to point
  EventList<> onExit;
  std::string targetExitName;        ///< the exit to enter by in the next stage; empty: this exit's own name
  TemplateRef prefabAssetReference;  ///< the destination stage
  Ref<Object> EntranceCamera;        ///< named in the log when the avatar enters through this exit
  EventList<> triggerWhenEntryViaThis;

  /// Set by the program (a deferred preload); called each time the exit is enabled.
  std::function<void(ExitPoint*)> OnEnabled;

  /// The name recorded as the last trigger: targetExitName, or the object's name when that is empty.
  std::string CacheName() const;
  glm::vec3 positionToWalkTo() const override;
  /// enterPosition's direction; facing negative x when it is zero.
  glm::vec3 exitDirection() const;
  /// The junction's first connection, or none.
  std::optional<SplineConnection> splineConnection() const;

  void UseExit() override;
  void ClearPreviousLocFlag();
  void PreloadTriggered() {}

 protected:
  void OnEnable() override;
};

}  // namespace kavel
