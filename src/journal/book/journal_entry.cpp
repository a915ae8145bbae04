/*
 * Plays the card's life as chained routines: enabling it starts a wait, the wait runs into the
 * flight, and TransitionOut enters the same flight directly. Each frame of the flight hands
 * SetAlpha one value falling from 1 to 0, from which it derives the backdrop's fade, the content's
 * fade, scale and position. Start has to record the backdrop's own alpha before that, because
 * SetAlpha multiplies by it.
 */
#include "journal/book/journal_entry.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"
#include "journal/book/journal_button.h"

namespace kavel {

namespace {
// Where a rectangle's pivot sits relative to its own origin (zero for a rectangle laid out around it).
glm::vec2 PivotOffset(const ui::RectTransform& r) {
  // A rectangle from (0, 0) to (100, 40) with its pivot at (0.5, 0.5) gives (50, 20).
  const ui::Rect& rect = r.rect();
  glm::vec2 size = rect.max - rect.min;
  return {size.x * r.pivot.x + rect.min.x, size.y * r.pivot.y + rect.min.y};
}
}  // namespace

void JournalEntry::Start() {
  if (AudioSource* sound = successSound.get()) sound->object().SetActive(playSuccessSound);
  if (ui::Image* backdrop = backgroundImage.get()) startingAlpha = backdrop->color.w;
  if (!journalButton) journalButton = App::Current().FindObjectOfType<JournalButton>(true);
}

void JournalEntry::OnEnable() { StartRoutine(HideSoon()); }

Routine JournalEntry::HideSoon() {
  co_await Seconds(hideAfter);
  co_await DoTransitionOut();
}

void JournalEntry::TransitionOut() { StartRoutine(DoTransitionOut()); }

Routine JournalEntry::DoTransitionOut() {
  log::Info("Journal Entry {} DoTransitionOut starting", Name());
  if (JournalButton* b = journalButton.get()) {
    b->object().SetActive(true);
    b->DisableButtonFor(kButtonPause);
  }
  float counter = 0;
  while (counter < transitionDuration) {
    // Time is added before drawing, so the last frame may overshoot; the clamp then yields exactly
    // 0. A zero duration skips the loop, so nothing is divided by it.
    counter += clock::DeltaTime();
    SetAlpha(1 - std::clamp(counter / transitionDuration, 0.f, 1.f));
    co_await NextFrame();
  }
  // Puts alpha, scale and position back to their resting values, so the card is whole when it is
  // next shown. The completion list runs while the card is still active.
  SetAlpha(1);
  onComplete();
  object().SetActive(false);
}

void JournalEntry::SetAlpha(float a) {
  if (ui::Image* backdrop = backgroundImage.get()) backdrop->color.w = startingAlpha * a;
  Object* front = foreground.get();
  if (!front) return;
  if (auto* group = front->GetComponent<ui::CanvasGroup>())
    group->alpha = std::clamp(1.5f * a - 0.5f, 0.f, 1.f);
  // Below a quarter the content is gone (the group reaches 0 at a third): leave it where it was.
  if (a <= 0.25f) return;
  front->transform().SetLocalScale(glm::vec3(a));
  auto* rect = front->GetComponent<ui::RectTransform>();
  if (!rect) return;
  JournalButton* b = journalButton.get();
  // The target is searched for once and then kept; one set beforehand skips the search.
  if (!transitionToAfter && b && front->GetComponentInParent<ui::Canvas>(true)) {
    for (ui::Button* button : b->object().GetComponentsInChildren<ui::Button>(false)) {
      if (auto* r = button->object().GetComponent<ui::RectTransform>()) {
        transitionToAfter = r;
        break;
      }
    }
  }
  glm::vec2 target = kNoButtonTarget;
  if (ui::RectTransform* to = transitionToAfter.get()) {
    target = SwitchToRectTransform(*to, *rect);
    log::Info("Transition target anchored position is ({}, {})", target.x, target.y);
  }
  // The card rests at anchored zero: with a at 0.5, the fallback target places it at (225, 300).
  rect->anchoredPosition = (1 - a) * target;
}

glm::vec2 JournalEntry::SwitchToRectTransform(const ui::RectTransform& from, const ui::RectTransform& to) {
  // On an overlay canvas world space is screen pixels, so no camera is needed either way.
  glm::vec2 screen = glm::vec2(from.transform().position()) + PivotOffset(from);
  glm::vec2 local = glm::vec2(to.transform().InverseTransformPoint(glm::vec3(screen, 0)));
  return local - PivotOffset(to) + to.anchoredPosition;
}

KAVEL_COMPONENT(JournalEntry) {
  FIELD(backgroundImage);
  FIELD(heading);
  FIELD(caption);
  FIELD(image);
  FIELD(successSound);
  FIELD(foreground);
  FIELD(playSuccessSound);
  FIELD(hideAfter);
  FIELD(transitionDuration);
  FIELD(onComplete);
  FIELD(transitionToAfter);
  FIELD(startingAlpha);
  FIELD(journalButton);
  OPERATION(TransitionOut);
}

}  // namespace kavel
