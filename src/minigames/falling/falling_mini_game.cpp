/*
 * Moves the avatar on two separate axes. LateUpdate lowers avatarPosition towards the sinking
 * floor, and PlaceAvatar turns that fraction into a world height; taps and hits go through Step,
 * which tweens the local x. KeepInView runs last in each LateUpdate and bounds what the steps did.
 * OnEnable takes the avatar's scale, which taps may mirror and OnDisable restores.
 */
#include "minigames/falling/falling_mini_game.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

// The sinking is linear and then holds: 0.8 at 0 s, 0.65 at 5 s, and 0.5 from 10 s on.
float FallingMiniGame::Floor(float seconds) {
  return kFloorStart - kFloorSink * std::min(seconds / kFloorSeconds, 1.f);
}

Camera* FallingMiniGame::ViewCamera() const {
  if (Camera* c = cameraToUse.get()) return c;
  return Camera::Main();
}

void FallingMiniGame::OnEnable() {
  Object* a = avatar.get();
  // Taken before a tap can mirror the avatar. Because OnDisable puts it back, the next enabling
  // does not read a mirrored scale as the original.
  if (a) originalScale = a->transform().localScale();
  timeElapsed = 0;
  avatarPosition = kStartHeight;
  if (!cameraToUse) cameraToUse = Camera::Main();
  PlaceAvatar();
}

void FallingMiniGame::OnDisable() {
  if (Object* a = avatar.get()) a->transform().SetLocalScale(originalScale);
}

void FallingMiniGame::PlaceAvatar() {
  Object* a = avatar.get();
  Camera* camera = ViewCamera();
  // A stage shown before any camera is about has nothing to fall through yet; the next frame places it.
  if (!a || !camera) return;
  // Only the height of the viewport point is used: the avatar keeps its own x, which belongs to
  // the steps.
  float y = camera->ViewportToWorldPoint(glm::vec3(kViewportX, avatarPosition, 0)).y;
  a->transform().SetPosition(glm::vec3(a->transform().position().x, y, 0));
}

void FallingMiniGame::KeepInView() {
  Object* a = avatar.get();
  Camera* camera = ViewCamera();
  if (steerLimit <= 0 || !a || !camera) return;
  const float middle = camera->transform().position().x;
  glm::vec3 p = a->transform().position();
  float x = std::clamp(p.x, middle - steerLimit, middle + steerLimit);
  if (x != p.x) a->transform().SetPosition(glm::vec3(x, p.y, p.z));
}

void FallingMiniGame::LateUpdate() {
  const float dt = clock::DeltaTime();
  timeElapsed += dt;
  const float floor = Floor(timeElapsed);
  // Falling 0.25 a second from 1.1, the avatar meets the floor after about 1.36 s, at about 0.76.
  // From then on std::max holds it on the floor, which sinks more slowly than it falls.
  if (avatarPosition > floor) {
    avatarPosition = std::max(floor, avatarPosition - kFallSpeed * dt);
    PlaceAvatar();
  }
  KeepInView();
}

void FallingMiniGame::Step(float dx, float seconds) {
  Object* a = avatar.get();
  if (!a) return;
  // The step under way ends where the avatar is: a new one from there replaces it rather than fighting it.
  move_.Kill();
  move_ = tween::MoveLocalAxis(*a, 0, dx, seconds).SetRelative().SetOwner(this);
}

void FallingMiniGame::HandleTap(const Finger& finger) {
  Object* a = avatar.get();
  if (!a) return;
  Camera* camera = ViewCamera();
  glm::vec3 world;
  if (camera) {
    // On the plane z = 0, however far the camera stands from it.
    float depth = -camera->transform().position().z;
    world = camera->ScreenToWorldPoint(glm::vec3(finger.screenPosition, depth));
  } else {
    world = finger.GetWorldPosition(0);
  }
  const float x = a->transform().position().x;
  // Starting from the original scale, a step to the right or a level tap also undoes an earlier
  // mirroring.
  glm::vec3 scale = originalScale;
  if (world.x < x) {
    Step(-kTapStep, kTapSeconds);
    if (flipHorizontally) scale.x = -originalScale.x;
  } else if (world.x > x) {
    Step(kTapStep, kTapSeconds);
  }
  a->transform().SetLocalScale(scale);
}

void FallingMiniGame::HandleCollisionLeft(const Collision2D& collision) { HandleCollision(collision, true); }

void FallingMiniGame::HandleCollisionRight(const Collision2D& collision) {
  HandleCollision(collision, false);
}

void FallingMiniGame::HandleCollision(const Collision2D&, bool isLeft) {
  Object* a = avatar.get();
  if (!a) return;
  const float e = isLeft ? 1.f : -1.f;
  log::Info("FallingMiniGame {}: hit on the {}", Name(), isLeft ? "left" : "right");
  // A tumble still turning finishes first, so that this one starts from where that one ends.
  tumble_.Complete();
  // A hit on the left turns -365 degrees, a full turn and 5 more, so the avatar ends 5 degrees
  // further round; a hit on the right turns as far the other way and takes that back.
  tumble_ = tween::RotateLocal(*a, glm::vec3(0, 0, e * kTumbleDegrees), kTumbleSeconds, RotateMode::Beyond360)
                .SetRelative()
                .SetOwner(this);
  Step(e * kKnockStep, kKnockSeconds);
}

KAVEL_COMPONENT(FallingMiniGame) {
  FIELD(avatar);
  FIELD(flipHorizontally);
  FIELD(cameraToUse);
  FIELD(timeElapsed);
  FIELD(avatarPosition);
  FIELD(originalScale);
  FIELD(steerLimit);
  OPERATION(HandleTap);
  OPERATION(HandleCollisionLeft);
  OPERATION(HandleCollisionRight);
  OPERATION(HandleCollision);
}

}  // namespace kavel
