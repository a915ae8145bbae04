/*
 * Runs a book overlay through activation: OnEnable fades the backdrop in, and Dismiss fades it out
 * and then deactivates the object, so the next activation starts the cycle again. Closing is
 * separate from dismissing: CloseBook triggers the animation and marks the book as closing, and
 * CloseBookAndDismiss chains the two. The planting book also holds a soil reference, set before
 * activation and used later to pass a label on.
 */
#include "journal/planting/book_ui.h"

#include "behaviours/fades/renderer_fade.h"
#include "behaviours/relays/execute_after_delay.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "journal/planting/group_fade.h"

namespace kavel {

void BookUI::OnEnable() {
  if (ui::Image* bg = background.get()) {
    // Each activation starts from 0, since an earlier fade may have left another value behind.
    fade::SetAlpha(bg, 0);
    fade::FadeAlpha(bg, kBackgroundAlpha, kFadeSeconds);
  }
  if (HasCloseButton() && closeButtonContainer) {
    closeButtonContainer->alpha = 0;
    FadeCloseButton(1);
  }
  _isClosing = false;
}

void BookUI::FadeCloseButton(float alpha) {
  if (ui::CanvasGroup* group = closeButtonContainer.get()) planting::FadeGroup(group, alpha, kFadeSeconds);
}

void BookUI::OpenBook() {
  // Open again even without an animator to show it: a book left closing refuses every seed after a
  // cancelled card.
  _isClosing = false;
  Animator* animator = bookAnimator.get();
  if (!animator) return;
  animator->SetTrigger("ShowBook");
  animator->SetTrigger("OpenBookPt2");
  if (ui::CanvasGroup* group = closeButtonContainer.get()) {
    group->alpha = 0;
    FadeCloseButton(1);
  }
}

void BookUI::CloseBook(std::function<void()> callback) {
  _isClosing = true;
  if (HasCloseButton()) FadeCloseButton(0);
  if (Animator* animator = bookAnimator.get()) animator->SetTrigger("CloseBook");
  if (callback) ExecuteAfterDelay::ExecuteCallbackAfterDelay(std::move(callback), kCloseSeconds);
}

// With a background the object goes inactive about 1.5 s after the call: 0.5 s until the callback,
// then the 1 s fade in Dismiss. The book may be gone by the time the callback runs, hence the
// check on self.
void BookUI::CloseBookAndDismiss() {
  Ref<BookUI> self(this);
  CloseBook([self] {
    if (self) self->Dismiss();
  });
}

void BookUI::Dismiss() {
  if (HasCloseButton()) FadeCloseButton(0);
  Ref<Object> overlay(&object());
  ui::Image* bg = background.get();
  if (!bg) {
    object().SetActive(false);
    return;
  }
  fade::FadeAlpha(bg, 0, kFadeSeconds).OnComplete(this, [overlay] {
    if (overlay) overlay->SetActive(false);
  });
}

KAVEL_COMPONENT(BookUI) {
  FIELD(background);
  FIELD(closeButtonContainer);
  FIELD(bookAnimator);
  FIELD(_isClosing);
  OPERATION(OpenBook);
  OPERATION_AS(CloseBook, void());
  OPERATION(CloseBookAndDismiss);
  OPERATION(Dismiss);
}

void PlantSeedUI::OnEnable() {
  if (Object* container = plantContainer.get()) container->SetActive(false);
  BookUI::OnEnable();
}

void PlantSeedUI::StartPlanting(Ref<StateMachine> soil) {
  // Stored before activation, so that the soil is already in place when OnEnable runs.
  soilStateMachine = soil;
  object().SetActive(true);
}

void PlantSeedUI::SendTransitionToSoil(std::string transition) {
  if (StateMachine* soil = soilStateMachine.get()) soil->TriggerByLabel(transition);
}

KAVEL_COMPONENT(PlantSeedUI) {
  BASE(BookUI);
  FIELD(plantContainer);
  FIELD(soilStateMachine);
  OPERATION(StartPlanting);
  OPERATION(SendTransitionToSoil);
}

}  // namespace kavel
