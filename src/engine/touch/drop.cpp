/*
 * Picks up, drops and returns objects by finger. DropSender remembers where its object stood when
 * a finger went down on it, and when that finger lifts it asks TargetAt for a receiver. A hit goes
 * through DropReceiver::Drop and then onDropped; a miss fires onMissed and may start a glide,
 * which Update carries out.
 */
#include "engine/touch/drop.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/touch/gesture_finger.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"

namespace kavel {

// ---- DropSender ----

void DropSender::OnEnable() {
  finger_.reset();
  gliding_ = -1;
  TouchInput::OnFingerDown().AddListener(this, &DropSender::Down);
  TouchInput::OnFingerUp().AddListener(this, &DropSender::Up);
}

void DropSender::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  finger_.reset();
  gliding_ = -1;
}

void DropSender::Down(const Finger& f) {
  if (finger_ || !gesture::IsOver(f.screenPosition, object())) return;
  finger_ = f.index;
  // A new grab stops a glide under way, and the position at this moment becomes the home.
  gliding_ = -1;
  home_ = transform().position();
  onPickedUp(f);
}

DropReceiver* DropSender::TargetAt(glm::vec2 screenPoint) const {
  for (const screen::Hit& h : screen::PickAll(screenPoint)) {
    Object* o = h.object.get();
    if (!o) continue;
    if (o == &object() || o->IsChildOf(object())) continue;  // what it carries is under the finger
    DropReceiver* t = o->GetComponentInParent<DropReceiver>();
    // A receiver that is disabled or refuses this sender does not end the search: world hits
    // behind it are still tried.
    if (t && t->IsActiveAndEnabled() && t->Accepts(*this)) return t;
    if (h.canvas) return nullptr;  // the interface hides the world under it
  }
  return nullptr;
}

void DropSender::Up(const Finger& f) {
  if (!finger_ || *finger_ != f.index) return;
  // Cleared first, so IsHeld is already false for the listeners.
  finger_.reset();
  Ref<DropSender> self(this);
  if (DropReceiver* t = TargetAt(f.screenPosition)) {
    Ref<DropReceiver> target(t);
    log::Info("{} dropped on {}", object().Name(), t->object().Name());
    t->Drop(*this, f);
    // Listeners of the drop may destroy the sender, so self is checked before its members are
    // touched again.
    if (self) onDropped(target);
    return;
  }
  onMissed();
  if (self && returnWhenMissed) {
    // Read after onMissed, so the glide starts from wherever a listener has left the object.
    from_ = transform().position();
    gliding_ = 0;
  }
}

void DropSender::Update() {
  if (gliding_ < 0) return;
  gliding_ += clock::DeltaTime();
  // A returnSeconds of 0 or less goes home in one step. With 0.35, after 0.175 seconds t is 0.5
  // and eased is 0.75.
  float t = returnSeconds > 0 ? std::min(1.f, gliding_ / returnSeconds) : 1.f;
  float eased = 1 - (1 - t) * (1 - t);  // out-quad: quick at first, settling home
  transform().SetPosition(from_ + (home_ - from_) * eased);
  if (t >= 1) gliding_ = -1;
}

KAVEL_COMPONENT(DropSender) {
  FIELD(returnWhenMissed);
  FIELD(returnSeconds);
  FIELD(onDropped);
  FIELD(onMissed);
  FIELD(onPickedUp);
}

// ---- DropReceiver ----

bool DropReceiver::Accepts(const DropSender& sender) const {
  return acceptTag.empty() || sender.object().CompareTag(acceptTag);
}

bool DropReceiver::Drop(DropSender& sender, const Finger& finger) {
  // Checked here too, because Drop can be called without going through TargetAt.
  if (!IsActiveAndEnabled() || !Accepts(sender)) return false;
  onDrop(Ref<Object>(&sender.object()), finger);
  return true;
}

KAVEL_COMPONENT(DropReceiver) {
  FIELD(acceptTag);
  FIELD(onDrop);
}

}  // namespace kavel
