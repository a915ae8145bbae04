/*
 * Steers which ways the screen may auto-rotate and reacts when it reaches a required family of
 * orientations. OrientationActivator opens its family on enabling, polls the screen in Update and
 * passes each change to ShowObjects, which on a match locks the family and ends the watch.
 * ForceOrientation and OrientationDefault apply the same lock without waiting for a match.
 * OrientationChecker stands apart: it keeps one registered instance and works out the device's
 * orientation from the accelerometer, while the activator borrows only its naming function.
 */
#include "behaviours/prompts/orientation.h"

#include <cmath>

#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel {

using platform::ScreenOrientation;

namespace orientation {

bool IsPortrait(int o) { return o == 1 || o == 2; }
bool IsLandscape(int o) { return o == 3 || o == 4; }

// Numbers outside 1 to 4 are turned away first, because below that check "not portrait" is taken
// to mean landscape: 3 forbids both portrait ways and allows both landscape ones.
bool LockToFamily(int o) {
  bool portrait = IsPortrait(o);
  if (!portrait && !IsLandscape(o)) return false;
  platform::SetAutoRotationAllowed(ScreenOrientation::Portrait, portrait);
  platform::SetAutoRotationAllowed(ScreenOrientation::PortraitUpsideDown, portrait);
  platform::SetAutoRotationAllowed(ScreenOrientation::LandscapeLeft, !portrait);
  platform::SetAutoRotationAllowed(ScreenOrientation::LandscapeRight, !portrait);
  return true;
}

}  // namespace orientation

// ---- ForceOrientation, OrientationDefault ----

void ForceOrientation::Start() {
  if (!orientation::LockToFamily(requiredOrientation)) return;
  platform::SetOrientation(orientation::IsPortrait(requiredOrientation) ? ScreenOrientation::Portrait
                                                                        : ScreenOrientation::LandscapeLeft);
  StartRoutine(AutoRotateSoon());
}

Routine ForceOrientation::AutoRotateSoon() {
  // Turned first, so that the screen is the right way up before it may follow the device again.
  co_await Seconds(0.5);
  // LockToFamily has already run in Start, so auto-rotation resumes within the required family
  // only.
  platform::SetOrientation(ScreenOrientation::AutoRotation);
}

void OrientationDefault::OnEnable() { orientation::LockToFamily(requiredOrientation); }

KAVEL_COMPONENT(ForceOrientation) { FIELD(requiredOrientation); }
KAVEL_COMPONENT(OrientationDefault) { FIELD(requiredOrientation); }

// ---- TurnPrompt ----

void TurnPrompt::OnEnable() {
  if (Object* h = hider.get()) h->SetActive(false);
}

void TurnPrompt::Hide() {
  // Only the hider is switched; the prompt's own object is not deactivated here.
  if (Object* h = hider.get()) h->SetActive(true);
}

KAVEL_COMPONENT(TurnPrompt) {
  FIELD(hider);
  OPERATION(Hide);
}

// ---- OrientationActivator ----

void OrientationActivator::OnEnable() {
  // Only the required family is opened up; whatever else was allowed stays so until the match locks it.
  if (orientation::IsPortrait(requiredOrientation)) {
    // Update waits for the screen itself to turn, so the required ways must be allowed or a match
    // might not come.
    platform::SetAutoRotationAllowed(ScreenOrientation::Portrait, true);
    platform::SetAutoRotationAllowed(ScreenOrientation::PortraitUpsideDown, true);
  } else if (orientation::IsLandscape(requiredOrientation)) {
    platform::SetAutoRotationAllowed(ScreenOrientation::LandscapeLeft, true);
    platform::SetAutoRotationAllowed(ScreenOrientation::LandscapeRight, true);
  }
}

void OrientationActivator::Update() {
  bool portrait = orientation::IsPortrait(requiredOrientation);
  if (!portrait && !orientation::IsLandscape(requiredOrientation)) return;
  int current = static_cast<int>(platform::CurrentOrientation());
  // A current value outside 1 to 4 belongs to neither family and so counts as no match.
  bool match = portrait ? orientation::IsPortrait(current) : orientation::IsLandscape(current);
  // Acts on changes only. As the flag starts false, a screen that begins the wrong way round sends
  // no "Disoriented"; that follows only after a match has been seen.
  if (match == isRequiredOrientation) return;
  isRequiredOrientation = match;
  log::Info("Device orientation is {}", OrientationChecker::OrientationToString(current));
  if (StateMachine* machine = stateMachine.get())
    machine->TryTriggerByLabel(match ? "Oriented" : "Disoriented");
  ShowObjects(match);
}

// Does not check the screen: calling it with true locks the family and ends the watch whatever the
// current orientation, and the state machine is not told from here.
void OrientationActivator::ShowObjects(bool show) {
  for (const Ref<Object>& o : objects)
    if (Object* obj = o.get()) obj->SetActive(show);
  if (TurnPrompt* prompt = turnPrompt.get()) {
    // Being enabled tells a watching activator from a finished one. A finished parent that is
    // asked to hide its objects has its prompt hidden too, not brought back.
    if (!show && enabled()) {
      // Still watching: the prompt comes back until the device is turned again.
      prompt->object().SetActive(true);
      return;
    }
    prompt->Hide();
  }
  if (!show) return;
  orientation::LockToFamily(requiredOrientation);
  // With false the parent returns before the lock, so it cannot replace the family just locked
  // here, and the call goes no further up the chain.
  if (OrientationActivator* parent = parentOrientor.get()) parent->ShowObjects(false);
  SetEnabled(false);
}

KAVEL_COMPONENT(OrientationActivator) {
  FIELD(requiredOrientation);
  FIELD(objects);
  FIELD(turnPrompt);
  FIELD(stateMachine);
  FIELD(parentOrientor);
  FIELD(isRequiredOrientation);
  OPERATION(ShowObjects);
}

// ---- OrientationChecker ----

namespace {
AppStatic<Ref<OrientationChecker>> g_checker;
}

OrientationChecker* OrientationChecker::Instance() { return g_checker->get(); }

void OrientationChecker::OnEnable() {
  if (OrientationChecker* registered = Instance()) {
    // The registered checker also comes through here when it is enabled again, and is left as it
    // is; only a different one is destroyed.
    if (registered != this) Object::Destroy(&object());
    return;
  }
  *g_checker = Ref<OrientationChecker>(this);
  log::Info("OrientationChecker platform is {}", platform::PlatformName());
  hasGyro = false;
  // Registration has already happened, so a checker below another object still serves as the
  // instance until it is destroyed.
  if (object().Parent()) {
    log::Warning("OrientationChecker on {} is not a root object: it stays with its scene", Path());
  } else {
    App::Current().MoveToPersistent(&object());
  }
}

void OrientationChecker::OnDestroy() {
  // A rejected duplicate is destroyed too, and must not clear the registration of the one that
  // stays.
  if (Instance() == this) g_checker->Reset();
}

int OrientationChecker::GetRotation() const {
  if (!platform::HasAccelerometer()) return static_cast<int>(platform::CurrentOrientation());
  glm::vec3 a = platform::Acceleration();
  if (a.z > 0.75f || a.z < -0.75f) return 0;  // lying flat: no way up to tell
  // The angle of the acceleration in the screen plane, in degrees: (0, -1) gives -90 and so 1, (1,
  // 0) gives 0 and so 4, (-1, 0) gives 180 and so 3. Each quarter includes its lower bound, so
  // exactly 45 is 2.
  float angle = std::atan2(a.y, a.x) * 57.29578f;
  if (angle >= -45 && angle < 45) return 4;
  if (angle >= 45 && angle < 135) return 2;
  if (angle >= -135 && angle < -45) return 1;
  return 3;  // 135 and above, or below -135
}

std::string OrientationChecker::OrientationToString(int o) {
  switch (o) {
    case 1:
      return "Portrait";
    case 2:
      return "PortraitUpsideDown";
    case 3:
      return "LandscapeLeft";
    case 4:
      return "LandscapeRight";
    default:
      return "Unknown";
  }
}

std::string OrientationChecker::DeviceOrientationToString(int o) {
  // Tested before handing over, since OrientationToString would name both of these "Unknown".
  if (o == 5) return "FaceUp";
  if (o == 6) return "FaceDown";
  return OrientationToString(o);
}

KAVEL_COMPONENT(OrientationChecker) {
  FIELD(hasGyro);
  OPERATION(GetRotation);
  OPERATION(HasGyroscope);
}

}  // namespace kavel
