/*
 * Moves two bars by tweening their height in canvas units. Each slide or blink works out its
 * target from the reference resolution and the window's shape as it starts, builds a sequence
 * through MoveBars and appends its callbacks behind the tween. One instance holds the bars for the
 * run, and a key system drives it as a shortcut.
 */
#include "core/narration/letterboxing.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

// ---- Letterboxing ------------------------------------------------------------------------------------

void Letterboxing::Awake() {
  Letterboxing* current = instance->get();
  if (current && current != this) {
    Object::Destroy(&object());
    return;
  }
  *instance = Ref<Letterboxing>(this);
  // The whole tree from the root is moved, so the canvas above the bars goes with them.
  App::Current().MoveToPersistent(object().Root());
  SetBars({0, 0});
  // Despite its name the flag is read in Awake, so it acts once per instance and not at each
  // enabling.
  if (triggerOnEnable) TriggerNow();
}

glm::vec2 Letterboxing::Reference() const {
  if (ui::CanvasScaler* scaler = parentScaler.get()) return scaler->referenceResolution;
  return ui::CanvasScaler{}.referenceResolution;
}

namespace {
/// The window's shape is the orientation: taller than wide is portrait.
bool IsPortrait() {
  glm::ivec2 screen = platform::ScreenSize();
  // A square window counts as landscape.
  return screen.y > screen.x;
}
}  // namespace

float Letterboxing::LetterboxHeight() const {
  glm::vec2 ref = Reference();
  // For a reference of 1920 by 1080 and 0.1, landscape gives 108 and portrait 192.
  return IsPortrait() ? ref.x * sizePercentPortrait : ref.y * sizePercentLandscape;
}

float Letterboxing::BlinkHeight() const {
  glm::vec2 ref = Reference();
  return (IsPortrait() ? ref.x : ref.y) * kBlinkFraction;
}

float Letterboxing::BarHeight() const {
  ui::RectTransform* top = myBars.topBar.get();
  return top ? top->sizeDelta.y : 0.f;
}

bool Letterboxing::AmILetterboxed() const {
  // Measured against the height for the window's present shape, so bars slid in before the window
  // turned may no longer count.
  return std::abs(BarHeight() - LetterboxHeight()) <= kLetterboxedTolerance;
}

void Letterboxing::SetBars(glm::vec2 size) {
  if (ui::RectTransform* top = myBars.topBar.get()) top->sizeDelta = size;
  if (ui::RectTransform* bottom = myBars.bottomBar.get()) bottom->sizeDelta = size;
}

Tween Letterboxing::BarsTo(float height, float duration) {
  // Both bars start from the top bar's size: the bottom one takes that size at the first step, so
  // the two cannot drift apart.
  Ref<ui::RectTransform> top = myBars.topBar;
  Ref<Letterboxing> self(this);
  return tween::To(
      this,
      [top] {
        ui::RectTransform* t = top.get();
        return t ? t->sizeDelta : glm::vec2(0);
      },
      [self](glm::vec2 size) {
        if (Letterboxing* l = self.get()) l->SetBars(size);
      },
      glm::vec2(0, height), duration);
}

Sequence Letterboxing::MoveBars(float height, float duration) {
  Sequence sequence = tween::MakeSequence();
  sequence.SetOwner(this);
  sequence.Append(BarsTo(height, duration));
  return sequence;
}

void Letterboxing::TriggerNow() {
  Sequence sequence = MoveBars(LetterboxHeight(), timeToAnimateIn);
  // Fires when the bars are in, before the stay. With 0.5 seconds in and 2 of stay, it comes at
  // 0.5 and the out event at 3.
  sequence.AppendCallback(this, [this] { OnAnimatedInCompleted(); });
  if (!useTimeToStay) return;
  sequence.AppendInterval(timeToStay);
  // The slide out takes the slide-in time: timeToAnimateOut belongs to the manual slide out.
  sequence.Append(BarsTo(0, timeToAnimateIn));
  sequence.AppendCallback(this, [this] {
    // The bars are set to exactly zero before the listeners hear that they are out.
    SetBars({0, 0});
    OnAnimatedOutCompleted();
  });
}

void Letterboxing::ManualAnimateOut() {
  // With a stay time TriggerNow has already queued the slide out, so a manual one is refused.
  if (useTimeToStay) {
    log::Info("ManualAnimateOut called when using TimeToStay functionality for letterbox.");
    return;
  }
  MoveBars(0, timeToAnimateOut).AppendCallback(this, [this] { OnAnimatedOutCompleted(); });
}

void Letterboxing::BlinkIn(std::function<void()> onEyesClosed, float duration, float) {
  MoveBars(BlinkHeight(), duration).AppendCallback(this, [this, onEyesClosed] {
    // The caller's function runs before the event's listeners here; both opening blinks do it the
    // other way round.
    if (onEyesClosed) onEyesClosed();
    OnAnimatedInCompleted();
  });
}

void Letterboxing::BlinkOut(std::function<void()> onEyesOpened, float duration, float) {
  MoveBars(0, duration).AppendCallback(this, [this, onEyesOpened] {
    OnAnimatedOutCompleted();
    if (onEyesOpened) onEyesOpened();
  });
}

void Letterboxing::BlinkOutToLetterbox(std::function<void()> onEyesOpened, float duration, float) {
  MoveBars(LetterboxHeight(), duration).AppendCallback(this, [this, onEyesOpened] {
    // The out event fires here too, although the bars still stand at the letterbox height.
    OnAnimatedOutCompleted();
    if (onEyesOpened) onEyesOpened();
  });
}

KAVEL_RECORD(Bars) {
  FIELD(topBar);
  FIELD(bottomBar);
}

KAVEL_COMPONENT(Letterboxing) {
  FIELD(OnAnimatedInCompleted);
  FIELD(OnAnimatedOutCompleted);
  FIELD(parentScaler);
  FIELD(myBars);
  FIELD(sizePercentLandscape);
  FIELD(sizePercentPortrait);
  FIELD(timeToAnimateIn);
  FIELD(timeToStay);
  FIELD(timeToAnimateOut);
  FIELD(triggerOnEnable);
  FIELD(useTimeToStay);
  OPERATION(TriggerNow);
  OPERATION(ManualAnimateOut);
}

namespace {
/// Developer shortcuts, read in the input phase before the frame's keys are dropped: releasing 3 slides
/// the letterbox in, releasing 4 slides it out.
class LetterboxKeys final : public System {
  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Run(Phase) override {
    Letterboxing* bars = Letterboxing::Instance();
    if (!bars) return;
    for (const platform::KeyEvent& key : platform::Events().keys) {
      // Presses are skipped, so holding a key down starts nothing.
      if (key.down) continue;
      if (key.key == "3") bars->TriggerNow();
      if (key.key == "4") bars->ManualAnimateOut();
    }
  }
};
KAVEL_SYSTEM(LetterboxKeys, 900);
}  // namespace

// ---- ShowExitHints -----------------------------------------------------------------------------------

}  // namespace kavel
