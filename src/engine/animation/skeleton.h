#pragma once
// The bones of a figure: `root` and every object below it, each found by its name. An Animator on the
// same object may name bones in its clip curves (`bone: Arm L`) in place of a path, so a clip survives a
// bone moving elsewhere in the tree. Sprites ride on bones either as their children or through a
// SpriteSkin, which leaves the sprite's object where it is.
//
//   - name: Adam
//     Skeleton: {}
//     Animator: {controller: {clips: [{name: Breathe, loop: true, curves: [
//         {bone: Chest, component: Transform, field: scale, channel: 1, keys: [[0, 1], [2, 1.02], [4,
//         1]]}]}]}}
//     children:
//       - {name: Hip, children: [{name: Chest, at: [0, 1.2]}]}
//
// The skeleton remembers the pose its bones had when it woke (the rest pose) and puts it back on
// ResetPose, so that a game that starts over starts from a figure at rest.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class Skeleton : public Component {
 public:
  Ref<Object> root;  ///< the top bone; empty: this object

  /// The first bone of that name, parents before children, inactive bones included; null when there is
  /// none.
  Object* FindBone(std::string_view name) const;
  /// The root and every object below it, parents first.
  std::vector<Object*> Bones() const;
  /// Every bone that was there when the skeleton woke goes back to its rest pose (local place, turn and
  /// scale). Bones added since are left alone.
  void ResetPose();
  /// The pose of this moment becomes the rest pose.
  void RecordRestPose();

 protected:
  void Awake() override;

 private:
  struct Rest {
    Ref<Object> bone;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
  };
  Object* Top() const;
  std::vector<Rest> rest_;
};

}  // namespace kavel
