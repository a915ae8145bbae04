#pragma once
// Runs its object along a PointPath at a steady share of the path per second, looping, turning back or
// stopping at the ends, and optionally tints its sprite by where it is on the path (a leaf that pales as
// it drifts off, a boat that fades at the far bank).
#include "engine/data/gradient.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/touch/point_path.h"

namespace kavel {

class PointPathFollower : public Component {
 public:
  /// Loop: from the end back to the start. PingPong: turns back at either end. ReverseLoop: runs backwards
  /// and from the start jumps to the end. Disable: stops at the end and disables the component.
  KAVEL_NESTED_ENUM(CycleMode, Loop, PingPong, ReverseLoop, Disable)

  Ref<PointPath> path;  ///< without one the object stays where it is
  float speed = 1;      ///< shares of the whole path per second (0.5: across it in 2 s)
  CycleMode cycleMode = CycleMode::Loop;
  bool fadeSpriteAlongPath = false;    ///< tint the sprite by `gradient` at `position`
  Gradient gradient;                   ///< colour and alpha by path fraction
  bool startAtClosestPoint = false;    ///< start where the path passes nearest the object, not at its start
  float position = 0;                  ///< path fraction: 0 at the first point, 1 at the last
  float direction = 1;                 ///< +1 forwards, -1 backwards
  float fadeAmount = 0;                ///< 0..1: how far a fade-out has gone
  Ref<SpriteRenderer> spriteRenderer;  ///< the one on this object, found on enabling

  /// Fades the sprite out over `duration` seconds (it shows with fadeSpriteAlongPath), then deactivates
  /// the object.
  void FadeOut(float duration);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float StartFraction() const;
  Routine FadeRoutine(float duration);
};

}  // namespace kavel
