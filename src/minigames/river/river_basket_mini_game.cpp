/*
 * Turns touches and whirlpool hits into changes on a physics body. Taps and swipes end in Push,
 * which takes a signed vertical force for the avatar, while HitWhirlpool acts on whichever object
 * it is handed.
 */
#include "minigames/river/river_basket_mini_game.h"

#include "engine/physics/rigidbody2d.h"
#include "engine/scene/log.h"

namespace kavel {

void RiverBasketMiniGame::Push(float force) {
  Object* a = avatar.get();
  auto* body = a ? a->GetComponent<Rigidbody2D>() : nullptr;
  if (!body) return;
  body->AddForce(glm::vec2(0, force));
}

void RiverBasketMiniGame::HandleTap(const Finger& finger) {
  Object* a = avatar.get();
  if (!a) return;
  glm::vec3 world;
  if (Camera* camera = cameraToUse ? cameraToUse.get() : Camera::Main()) {
    // For a camera looking along +z this is the distance to the plane z = 0: a camera at z = -10
    // gives a depth of 10.
    float depth = -camera->transform().position().z;
    world = camera->ScreenToWorldPoint(glm::vec3(finger.screenPosition, depth));
  } else {
    world = finger.GetWorldPosition(0);
  }
  const float y = a->transform().position().y;
  if (world.y > y) {
    log::Info("Force up");
    Push(tapForce);
  } else if (world.y < y) {
    log::Info("Force down");
    Push(-tapForce);
  }
}

void RiverBasketMiniGame::SwipeUp() { Push(swipeForce); }

void RiverBasketMiniGame::SwipeDown() { Push(-swipeForce); }

void RiverBasketMiniGame::HitWhirlpool(Ref<Object> caught) {
  Object* o = caught.get();
  auto* body = o ? o->GetComponent<Rigidbody2D>() : nullptr;
  if (!body) return;
  log::Info("Whirlpool!");
  // The x speed is replaced, not added to: with the default force, (3, 2) becomes (-100, 2).
  body->SetVelocity(glm::vec2(-whirlpoolForce, body->velocity().y));
  body->AddTorque(whirlpoolTorque);
}

KAVEL_COMPONENT(RiverBasketMiniGame) {
  FIELD(avatar);
  FIELD(tapForce);
  FIELD(swipeForce);
  FIELD(whirlpoolForce);
  FIELD(whirlpoolTorque);
  FIELD(cameraToUse);
  OPERATION(HandleTap);
  OPERATION(SwipeUp);
  OPERATION(SwipeDown);
  OPERATION(HitWhirlpool);
}

}  // namespace kavel
