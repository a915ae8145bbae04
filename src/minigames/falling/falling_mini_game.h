#pragma once
// A fall down the screen. While the game runs, the avatar drops into view from just above the top and
// comes to rest on a floor that sinks from 0.8 to 0.5 of the view's height over the first ten seconds
// (heights are fractions of the camera's view, 0 at the bottom, 1 at the top); the scenery is what moves
// past it. A tap beside the avatar steers it a step that way; an obstacle that hits it knocks it a step
// away, with a tumble. Stage data binds the taps and the contacts:
//
//   FingerEvents: {onTap: ["/Fall:FallingMiniGame HandleTap"]}
//   CollissionHandler: {layerMask: Obstacles, onCollide: ["/Fall:FallingMiniGame HandleCollisionLeft"]}
//
// Steps are tweens of the avatar's local x, tumbles tweens of its local z turn. A step or a knock that
// comes while another is under way replaces it (from where the avatar is), and a tumble that comes while
// another is turning lets that one finish its turn first: two turns never fight over the angle, so the
// avatar is never left lying on its side by two quick knocks.
#include <glm/glm.hpp>

#include "engine/camera/camera.h"
#include "engine/physics/contacts.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/touch/finger.h"
#include "engine/tween/tween.h"

namespace kavel {

class FallingMiniGame : public Component {
 public:
  static constexpr float kStartHeight = 1.1f;    ///< fraction of the view: just above its top
  static constexpr float kFloorStart = 0.8f;     ///< fraction of the view
  static constexpr float kFloorSink = 0.3f;      ///< how far the floor sinks, fraction of the view
  static constexpr float kFloorSeconds = 10;     ///< seconds the floor takes to sink
  static constexpr float kFallSpeed = 0.25f;     ///< fractions of the view per second
  static constexpr float kViewportX = 0.75f;     ///< the viewport point whose height places the avatar
  static constexpr float kTapStep = 1.3f;        ///< world units of a steering step
  static constexpr float kTapSeconds = 1;        ///< seconds of a steering step
  static constexpr float kKnockStep = 1;         ///< world units of a knock
  static constexpr float kKnockSeconds = 1;      ///< seconds of a knock
  static constexpr float kTumbleDegrees = -365;  ///< turn of a tumble from a hit on the left
  static constexpr float kTumbleSeconds = 0.3f;  ///< seconds of a tumble

  Ref<Object> avatar;
  bool flipHorizontally = false;  ///< a step to the left mirrors the avatar (one to the right unmirrors it)
  Ref<Camera> cameraToUse;        ///< empty: the main camera, taken when the game is enabled
  float timeElapsed = 0;          ///< run time: seconds since the game was enabled
  float avatarPosition = kStartHeight;  ///< run time: the avatar's height, fraction of the view
  glm::vec3 originalScale{1};           ///< run time: the avatar's local scale when the game was enabled
  /// World units: steps and knocks never carry the avatar further than this from the camera's middle, so
  /// that it stays in view on the narrowest screen (0: no limit, and the avatar may be steered out of view).
  float steerLimit = 0;

  /// The floor's height (fraction of the view) `seconds` after enabling.
  static float Floor(float seconds);

  /// A tap left of the avatar steps it left, right of it steps it right; level with it, nothing moves.
  void HandleTap(const Finger& finger);
  /// An obstacle hit the avatar's left side: it is knocked to the right.
  void HandleCollisionLeft(const Collision2D& collision);
  /// An obstacle hit the avatar's right side: it is knocked to the left.
  void HandleCollisionRight(const Collision2D& collision);
  void HandleCollision(const Collision2D& collision, bool isLeft);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Camera* ViewCamera() const;
  void PlaceAvatar();
  void KeepInView();
  void Step(float dx, float seconds);

  Tween move_;
  Tween tumble_;
};

}  // namespace kavel
