#pragma once
// The animated book overlays of the interface: a dimmed background, a book that an animator shows,
// opens and closes (triggers "ShowBook", "OpenBookPt2", "CloseBook"), and an optional close button.
// The planting book is one of them: it lists the seeds the player has, and a soil patch opens it.
#include <functional>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/states/state_machine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace kavel {

class BookUI : public Component {
 public:
  Ref<ui::Image> background;                  ///< dims the stage: 0.8 alpha while the book shows
  Ref<ui::CanvasGroup> closeButtonContainer;  ///< faded in and out with the book, when it has one
  Ref<Animator> bookAnimator;
  bool _isClosing = false;

  /// Seconds of every fade, and of the wait between closing the book and its callback.
  static constexpr float kFadeSeconds = 1;
  static constexpr float kCloseSeconds = 0.5f;
  static constexpr float kBackgroundAlpha = 0.8f;

  bool IsClosing() const { return _isClosing; }
  virtual bool HasCloseButton() const { return false; }

  /// Opens the book again: no longer closing; the animator (when there is one) shows it.
  void OpenBook();
  /// Closes the book; `callback` runs 0.5 s later, whatever becomes of the book.
  void CloseBook(std::function<void()> callback);
  void CloseBook() { CloseBook(nullptr); }
  void CloseBookAndDismiss();
  /// Fades the overlay out and then deactivates it.
  void Dismiss();

 protected:
  void OnEnable() override;
  void FadeCloseButton(float alpha);
};

/// The planting book. A soil patch's tap calls StartPlanting with its state machine; the book lists the
/// seeds, and planting one sends the seed's label to that soil.
class PlantSeedUI : public BookUI {
 public:
  Ref<Object> plantContainer;          ///< the plant panel, hidden when the book opens
  Ref<StateMachine> soilStateMachine;  ///< of the soil patch being planted

  bool HasCloseButton() const override { return true; }

  /// Remembers the soil and opens the book (activates its object).
  void StartPlanting(Ref<StateMachine> soil);
  /// Triggers the label on the soil's state machine, when there is one.
  void SendTransitionToSoil(std::string transition);

 protected:
  void OnEnable() override;
};

}  // namespace kavel
