/*
 * Small components that poll keys each frame, set the frame rate or log contacts, each on its own
 * and with no state shared between them. The registrations at the end tie their names and fields
 * to stage data.
 */
#include "core/services/dev_tools.h"

#include <chrono>
#include <cmath>

#include "engine/data/data_folder.h"
#include "engine/debug/debug_panel.h"
#include "engine/physics/colliders.h"
#include "engine/platform/services.h"
#include "engine/render/render_system.h"
#include "engine/scene/log.h"
#include "engine/scene/type.h"

namespace kavel {

void TestStateMachines::Update() {
  for (int k = 1; k <= 9; ++k) {
    // Digits pressed in the same frame are handled in ascending order. With two states, key 2
    // picks states[1] and keys 3 to 9 are skipped.
    if (!debug::KeyPressed(std::to_string(k))) continue;
    if (static_cast<size_t>(k) > states.size() || !myStateMachine) continue;
    myStateMachine->TriggerByState(states[static_cast<size_t>(k - 1)]);
  }
}

// The range is tested before the cast because converting a float that does not fit an int is
// undefined. So 59.9 gives 59, 2000000 gives 0, and the label shows the converted number, not the
// one passed in.
void SetFrameRate::SetRate(float rate) {
  // Fraction dropped; a rate too large or not a number is no rate at all.
  int fps = std::isfinite(rate) && std::fabs(rate) < 1e6f ? static_cast<int>(rate) : 0;
  platform::SetTargetFrameRate(fps);
  if (feedBack) feedBack->SetText(std::to_string(fps));
}

void screenshot::Update() {
  if (!debug::KeyPressed("Space")) return;
  long seconds = static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  std::string name = fmt::format("shot_{}.png", seconds);
  // Without a path for the name nothing is saved or logged.
  if (std::optional<std::string> path = data::DataFolder::PathOf(name)) {
    log::Info("Saving a screenshot to {}", *path);
    render::SaveScreenshot(*path);
  }
}

void OnLeaveAreaHandler::OnTriggerEnter2D(Collider2D& other) {
  log::Info("Collider entered (trigger): {}", other.object().Name());
}

// Unlike the enter call this one takes a pointer, which may be null, so it is tested before the
// name is read.
void OnLeaveAreaHandler::OnTriggerExit2D(Collider2D* other) {
  log::Info("Collider left (trigger): {}", other ? other->object().Name() : std::string("(destroyed)"));
}

void OnLeaveAreaHandler::OnCollisionEnter2D(const Collision2D& collision) {
  // The component's own Name() stands in when the contact carries no ownCollider.
  log::Info("Collider entered: {}", collision.ownCollider ? collision.ownCollider->object().Name() : Name());
}

void OnLeaveAreaHandler::OnCollisionExit2D(const Collision2D& collision) {
  log::Info("Collider left: {}", collision.ownCollider ? collision.ownCollider->object().Name() : Name());
}

KAVEL_COMPONENT(TestStateMachines) {
  FIELD(myStateMachine);
  FIELD(states);
}
KAVEL_COMPONENT(SetFrameRate) {
  FIELD(feedBack);
  OPERATION(SetRate);
}
KAVEL_COMPONENT(screenshot) { FIELD(TakeAShot); }
KAVEL_COMPONENT(OnLeaveAreaHandler) {}
KAVEL_COMPONENT(TestCompression) {}
KAVEL_COMPONENT(NewBehaviourScript) {}
KAVEL_COMPONENT(InteractiveObject) { FIELD(LockToSpline); }

}  // namespace kavel
