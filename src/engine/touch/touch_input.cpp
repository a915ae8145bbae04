/*
 * Turns the platform's queued pointer events into a list of fingers once a frame and raises the
 * down, update, up and tap events from it. Run passes the events to Handle, which makes, moves or
 * rests fingers and leaves removal to Lift, the one place where a finger goes and a tap is judged.
 * All of it lives in g_touch, which the system shares with the static accessors of TouchInput, and
 * FingerEvents listens there. Settings are read once as a step begins, so a listener that switches
 * instances changes the next frame, not this one.
 */
#include "engine/touch/touch_input.h"

#include <algorithm>
#include <unordered_map>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {

// What a following tap is compared with. A finger that lifts without tapping sets `any` to false,
// which breaks the chain of counted taps.
struct LastTap {
  bool any = false;
  double time = 0;  ///< real seconds, when it lifted
  glm::vec2 position{0};
  int count = 0;
};

// Pointers and fingers are linked through `driven` alone: a resting finger stays in `fingers` with
// no entry there, so pointer moves pass it by.
struct TouchState {
  std::vector<Finger> fingers;
  std::vector<Ref<TouchInput>> instances;  ///< in the order they were enabled
  std::unordered_map<int, int> driven;     ///< pointer id to the index of the finger it moves
  bool mouseSwallowed = false;             ///< this click lifted a resting finger: its move and up are spent
  std::vector<int> willRest;               ///< fingers that stay when their pointer lets go
  // Counts down, so resting fingers get -1, -2, -3 and stay apart from the mouse's own finger,
  // which has index 0.
  int nextResting = -1;
  LastTap lastTap;
  EventList<const Finger&> down, update, up, tap;
};

AppStatic<TouchState> g_touch;

// The result points into the `fingers` vector, so adding or lifting a finger can invalidate it.
Finger* Find(TouchState& st, int index) {
  for (Finger& f : st.fingers)
    if (f.index == index) return &f;
  return nullptr;
}

float ScreenHeight() { return static_cast<float>(std::max(1, platform::ScreenSize().y)); }

/// Drains the platform's pointer events into fingers, in the input phase of every frame.
class TouchSystem final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Run(Phase) override;

 private:
  void Handle(const platform::PointerEvent& e);
  void Lift(int index, bool mayTap);
  void LiftAll();

  TouchSettings s_;
  double now_ = 0;
};

void TouchSystem::Run(Phase) {
  TouchState& st = *g_touch;
  s_ = TouchInput::CurrentSettings();
  now_ = app().clock().unscaledTime;
  for (Finger& f : st.fingers) {
    // Cleared before any event is handled, so `down` holds just in the step in which the finger
    // went down, and screenPosition minus lastScreenPosition is the movement since the previous
    // step.
    f.down = false;
    f.lastScreenPosition = f.screenPosition;
    f.age = static_cast<float>(now_ - f.startTime);
  }
  platform::EventQueue& q = platform::Events();
  // The app events are read, not taken: others (pausing, preferences) hear them too.
  for (const platform::AppEvent& e : q.app)
    if (e.kind == platform::AppEventKind::FocusLost || e.kind == platform::AppEventKind::Background)
      LiftAll();
  // Taken out before handling, so an event queued by a listener waits for the next frame. The
  // clear is needed because a moved-from vector has unspecified contents.
  std::vector<platform::PointerEvent> pointers = std::move(q.pointers);
  q.pointers.clear();
  for (const platform::PointerEvent& e : pointers) Handle(e);
  // Copies: a listener may look at the fingers, and they are not to change under it.
  std::vector<Finger> held = st.fingers;
  for (const Finger& f : held) st.update(f);
}

void TouchSystem::Handle(const platform::PointerEvent& e) {
  TouchState& st = *g_touch;
  const bool mouse = e.id == 0;
  const float h = ScreenHeight();
  auto drivenFinger = [&]() -> Finger* {
    auto it = st.driven.find(e.id);
    return it == st.driven.end() ? nullptr : Find(st, it->second);
  };
  switch (e.phase) {
    case platform::PointerPhase::Down: {
      // A pointer that goes down twice lost its up somewhere: that finger is cancelled.
      if (auto it = st.driven.find(e.id); it != st.driven.end()) {
        int index = it->second;
        st.driven.erase(it);
        Lift(index, false);
      }
      st.mouseSwallowed = false;
      // Just this phase looks at the switches: a finger already held still moves and lifts
      // normally after its source is switched off.
      if (mouse ? !(s_.useMouse || s_.useTouch) : !s_.useTouch) return;
      const bool rests = mouse && e.ctrl && s_.useSimulatedTouch;
      if (mouse) {
        for (const Finger& f : st.fingers) {
          if (!f.resting || glm::length(f.screenPosition - e.position) > s_.restingPickDistance * h) continue;
          // The click is used up by lifting the resting finger, so its later move and up must not
          // reach any other finger.
          st.mouseSwallowed = true;
          Lift(f.index, false);
          return;
        }
      }
      Finger f;
      f.index = mouse ? (rests ? st.nextResting-- : 0) : e.id;
      // Keeps indices unique in the list; Find and Lift would otherwise act on the older finger of
      // the two.
      if (Find(st, f.index)) Lift(f.index, false);
      f.screenPosition = f.startScreenPosition = f.lastScreenPosition = e.position;
      f.startTime = now_;
      f.down = true;
      f.isMouse = mouse;
      f.startedOverGui = static_cast<bool>(screen::CanvasHit(e.position));
      if (rests) st.willRest.push_back(f.index);
      // Listed and linked before `down` is raised, so that a listener can already find the finger
      // by its index. The listener gets the local copy, not the list's element.
      st.fingers.push_back(f);
      st.driven[e.id] = f.index;
      st.down(f);
      return;
    }
    case platform::PointerPhase::Move: {
      if (mouse && st.mouseSwallowed) return;
      // Several moves in one frame overwrite each other; listeners see the last position in the
      // one update at the end of Run.
      if (Finger* f = drivenFinger()) f->screenPosition = e.position;
      return;
    }
    case platform::PointerPhase::Up: {
      if (mouse && st.mouseSwallowed) {
        st.mouseSwallowed = false;
        return;
      }
      Finger* f = drivenFinger();
      st.driven.erase(e.id);
      if (!f) return;
      // Must precede Lift, which measures the tap distance up to this final position.
      f->screenPosition = e.position;
      if (auto it = std::find(st.willRest.begin(), st.willRest.end(), f->index); it != st.willRest.end()) {
        st.willRest.erase(it);
        // No up is raised here: the finger stays in the list and keeps getting updates, though
        // `driven` no longer leads to it.
        f->resting = true;
        f->isMouse = false;
        log::Info("Finger {} rests at {}, {}", f->index, f->screenPosition.x, f->screenPosition.y);
        return;
      }
      Lift(f->index, true);
      return;
    }
    case platform::PointerPhase::Cancel: {
      if (mouse) st.mouseSwallowed = false;
      Finger* f = drivenFinger();
      st.driven.erase(e.id);
      if (f) Lift(f->index, false);
      return;
    }
  }
}

// Removes the finger and raises up, then tap when it was one. An index that is not down is
// ignored. Callers pass false for `mayTap` when the finger is cancelled and not let go.
void TouchSystem::Lift(int index, bool mayTap) {
  TouchState& st = *g_touch;
  auto it =
      std::find_if(st.fingers.begin(), st.fingers.end(), [&](const Finger& f) { return f.index == index; });
  if (it == st.fingers.end()) return;
  Finger f = *it;
  // Erased before the events, so an up listener no longer finds it in Fingers(), and the loop in
  // LiftAll gets nearer its end with each call.
  st.fingers.erase(it);
  std::erase(st.willRest, index);
  for (auto d = st.driven.begin(); d != st.driven.end();)
    d = d->second == index ? st.driven.erase(d) : std::next(d);
  f.up = true;
  f.age = static_cast<float>(now_ - f.startTime);
  const float h = ScreenHeight();
  bool tap =
      mayTap && !f.resting && f.age <= s_.tapThreshold && f.ScreenDistanceFromStart() <= s_.tapDistance * h;
  if (tap) {
    LastTap& last = st.lastTap;
    // The interval runs from the last lift to this finger's down, not to its lift. With 0.3 s, a
    // tap lifted at 10.0 and a finger down at 10.25 count as a double tap even if that finger
    // lifts at 10.4.
    bool counts = last.any && f.startTime - last.time <= s_.multiTapInterval &&
                  glm::length(last.position - f.screenPosition) <= s_.multiTapDistance * h;
    f.tapCount = counts ? last.count + 1 : 1;
    last = {true, now_, f.screenPosition, f.tapCount};
  } else {
    st.lastTap.any = false;  // a drag or a hold between two taps makes them no double tap
  }
  st.up(f);
  if (tap) st.tap(f);
}

void TouchSystem::LiftAll() {
  TouchState& st = *g_touch;
  st.driven.clear();
  st.mouseSwallowed = false;
  while (!st.fingers.empty()) Lift(st.fingers.front().index, false);
}

KAVEL_SYSTEM(TouchSystem, 0);

}  // namespace

// ---- TouchInput ----

void TouchInput::OnEnable() {
  auto& list = g_touch->instances;
  std::erase_if(list, [](const Ref<TouchInput>& r) { return !r; });
  // OnDisable removed it from the list, so an instance enabled again goes to the back and another
  // enabled one comes before it in Main.
  if (std::find(list.begin(), list.end(), Ref<TouchInput>(this)) == list.end()) list.emplace_back(this);
}

void TouchInput::OnDisable() {
  std::erase_if(g_touch->instances, [this](const Ref<TouchInput>& r) { return !r || r.get() == this; });
}

TouchInput* TouchInput::Main() {
  for (const Ref<TouchInput>& r : g_touch->instances)
    if (TouchInput* t = r.get(); t && t->IsActiveAndEnabled()) return t;
  return nullptr;
}

std::vector<TouchInput*> TouchInput::Instances() {
  std::vector<TouchInput*> out;
  for (const Ref<TouchInput>& r : g_touch->instances)
    if (TouchInput* t = r.get(); t && t->IsActiveAndEnabled()) out.push_back(t);
  return out;
}

TouchSettings TouchInput::CurrentSettings() {
  TouchSettings s;
  if (TouchInput* m = Main()) {
    s.tapThreshold = m->tapThreshold;
    s.tapDistance = m->tapDistance;
    s.multiTapInterval = m->multiTapInterval;
    s.multiTapDistance = m->multiTapDistance;
    s.restingPickDistance = m->restingPickDistance;
    s.useHover = m->useHover;
    s.useMouse = m->useMouse;
    s.useTouch = m->useTouch;
    s.useSimulatedTouch = m->useSimulatedTouch;
  }
  return s;
}

const std::vector<Finger>& TouchInput::Fingers() { return g_touch->fingers; }

const Finger* TouchInput::FindFinger(int index) { return Find(*g_touch, index); }

EventList<const Finger&>& TouchInput::OnFingerDown() { return g_touch->down; }
EventList<const Finger&>& TouchInput::OnFingerUpdate() { return g_touch->update; }
EventList<const Finger&>& TouchInput::OnFingerUp() { return g_touch->up; }
EventList<const Finger&>& TouchInput::OnFingerTap() { return g_touch->tap; }

KAVEL_COMPONENT(TouchInput) {
  FIELD(tapThreshold);
  FIELD(tapDistance);
  FIELD(multiTapInterval);
  FIELD(multiTapDistance);
  FIELD(restingPickDistance);
  FIELD(useHover);
  FIELD(useMouse);
  FIELD(useTouch);
  FIELD(useSimulatedTouch);
}

// ---- FingerEvents ----

void FingerEvents::OnEnable() {
  TouchInput::OnFingerDown().AddListener(this, &FingerEvents::FingerDown);
  TouchInput::OnFingerUpdate().AddListener(this, &FingerEvents::FingerUpdate);
  TouchInput::OnFingerUp().AddListener(this, &FingerEvents::FingerUp);
  TouchInput::OnFingerTap().AddListener(this, &FingerEvents::FingerTap);
}

void FingerEvents::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  TouchInput::OnFingerTap().RemoveListeners(this);
}

void FingerEvents::FingerDown(const Finger& f) {
  if (Wanted(f)) onDown(f);
}
void FingerEvents::FingerUpdate(const Finger& f) {
  if (Wanted(f)) onUpdate(f);
}
void FingerEvents::FingerUp(const Finger& f) {
  if (Wanted(f)) onUp(f);
}
void FingerEvents::FingerTap(const Finger& f) {
  // The count must match exactly. With 2 required, a quick triple tap raises taps counted 1, 2 and
  // 3, and the second alone passes.
  if (Wanted(f) && (requiredTapCount <= 0 || f.tapCount == requiredTapCount)) onTap(f);
}

KAVEL_COMPONENT(FingerEvents) {
  FIELD(ignoreStartedOverGui);
  FIELD(requiredTapCount);
  FIELD(onDown);
  FIELD(onUpdate);
  FIELD(onUp);
  FIELD(onTap);
}

}  // namespace kavel
