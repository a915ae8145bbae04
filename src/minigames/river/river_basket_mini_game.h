#pragma once
// A basket on a river. Taps above or below the basket, and swipes up or down, push it that way across the
// stream; a whirlpool that catches it throws it back upstream (towards negative x) and gives it a turn.
// Stage data binds the touches and the whirlpools' triggers:
//
//   FingerEvents: {onTap: ["/River:RiverBasketMiniGame HandleTap"]}
//   SwipeToSetDirection: {onUp: ["/River:RiverBasketMiniGame SwipeUp"], ...}
//   SpriteTriggers: {OnTrigger: ["/River:RiverBasketMiniGame HitWhirlpool /River/Basket"]}
//
// A push is a force on the avatar's body for one physics step (what it does to the speed depends on the
// body's mass); an avatar without a Rigidbody2D is not pushed.
#include <glm/glm.hpp>

#include "engine/camera/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/touch/finger.h"

namespace kavel {

class RiverBasketMiniGame : public Component {
 public:
  Ref<Object> avatar;          ///< the basket: an object with a Rigidbody2D
  float tapForce = 20;         ///< newtons, for one physics step
  float swipeForce = 20;       ///< newtons, for one physics step
  float whirlpoolForce = 100;  ///< world units per second: the speed upstream a whirlpool throws it at
  float whirlpoolTorque = 10;  ///< newton-metres, anticlockwise, for one physics step
  Ref<Camera> cameraToUse;     ///< empty: the main camera

  /// Above the basket pushes it up, below it down; level with it nothing.
  void HandleTap(const Finger& finger);
  void SwipeUp();
  void SwipeDown();
  /// Throws `caught` back upstream when it has a Rigidbody2D: its x speed becomes -whirlpoolForce (its y
  /// speed is kept), and it is turned by whirlpoolTorque.
  void HitWhirlpool(Ref<Object> caught);

 private:
  void Push(float force);
};

}  // namespace kavel
