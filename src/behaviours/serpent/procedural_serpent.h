#pragma once
// A snake-like creature made of a chain of bone objects, animated without baked animation. Whatever moves
// the leading bone (a path follower, a tween, an animation), the body follows it like a rope: every bone
// is pulled to its rest distance behind the bone ahead and turned to face it, and the head turns to face
// where it is going. `LookAt` stops the following and curls the front half of the body until the head
// points at a target.
//
// The picture is flat: every turn is about z, and a bone's forward is its right axis (+x).
#include <glm/glm.hpp>

#include <limits>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class ProceduralSerpent : public Component {
 public:
  std::vector<Ref<Object>> bones;  ///< tail (index 0) to front (last); the last one leads
  Ref<Object> head;                ///< turned to face its motion
  /// Where the bones go in the hierarchy when the serpent is enabled, so that they move independently of
  /// each other; empty: they stay where they are.
  Ref<Object> parentTransform;
  float turnSpeed = 1;     ///< times the curl's speed (45 degrees a second per step of the bend)
  Ref<Animator> animator;  ///< gets the flag "IsMoving"; may be empty
  /// World units from each bone to the next one, measured once, on the first enabling.
  std::vector<float> distances;
  glm::vec3 prevHeadPosition{0};  ///< world units, the head's position at the previous frame
  bool hasInitialisedDistance = false;
  bool isTurning = false;  ///< a curl is running, and the following waits for it

  /// Curls the front half of the body (from bone count / 2) until the head points at `target`.
  void LookAt(Ref<Object> target);

  /// The angle from the head's right axis to the direction of `point`, degrees: positive when the point
  /// lies clockwise of it (or straight ahead or behind), negative anticlockwise; 0 at the head itself.
  float SignedHeadAngle(glm::vec3 point) const;
  /// Which way the curl turns: +1 anticlockwise, -1 clockwise. See the source for the rule.
  float CalculateLookAtSpeed(const Object& bone, const Object& target) const;
  /// Whether the head has swung across the target, the way the curl turns. A crossing the other way
  /// (through the back of the head) moves `startAngle` to the new angle and answers no.
  bool IsLookingAt(const Object& target, float turnDirection, float& startAngle) const;
  /// A rotation about z whose +x axis points from `from` to `to`, degrees in the picture plane; `existing`
  /// and `moved` false when the two are the same point.
  static glm::quat RotationTowards(glm::vec3 from, glm::vec3 to, const glm::quat& existing, bool& moved);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Routine Curl(Ref<Object> target, int startBone);
  Object& Bone(size_t k) const;
};

}  // namespace kavel
