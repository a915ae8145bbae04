#pragma once
// Resuming from the title book: the resume button flips the book back to its first page, and when the
// flip is over the game goes back to the saved stage.
//
//   - name: Book
//     FastForwardFlipper: {flipper: ., myStageController: /, pageFlipTime: 1.25}
//   - name: Resume
//     ResumeController: {fastForwardFlipper: ../Book}
//     Button: {onClick: [".:ResumeController ResumeGame"]}
//
// The book's flip-finished event calls FastForwardFlipper ExecuteAutoResume.
#include "core/stage/stage_controller.h"
#include "engine/book/auto_flipper.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/text/text_base.h"

namespace kavel {

class FastForwardFlipper : public Component {
 public:
  Ref<book::AutoFlipper> flipper;          ///< the book's automatic flipper
  Ref<text::TextBase> pageNumInputField;   ///< where GotoPage() reads its page number
  float pageFlipTime = 1.25f;              ///< seconds per page
  float timeBetweenPages = 0.1f;           ///< seconds
  bool AutoResume = false;                 ///< after flipping back, resume the saved game
  Ref<StageController> myStageController;  ///< the stage through which the resume runs

  /// Flips to the page typed in pageNumInputField, quickly (0.2 s a page, no pause); text that is not a
  /// whole number flips nothing.
  void GotoPage();
  /// Flips to a page (0 is the cover), closing the book at the end.
  void GotoPage(int pageNum);
  /// With AutoResume set, shows the hourglass and resumes the saved game through myStageController.
  void ExecuteAutoResume();

 private:
  void FlipTo(int pageNum, float secondsPerPage, float secondsBetween);
};

class ResumeController : public Component {
 public:
  Ref<FastForwardFlipper> fastForwardFlipper;

  /// Flips the book back to its start and resumes once it is there (at once when the book is not shown).
  void ResumeGame();
};

/// Begin on the title book, which starts the story afresh, asks first when that would erase a story
/// already saved: `Check` runs `onSaved` when there is one (the stage data shows its question there), and
/// `onNothingSaved` when there is none (the stage data begins at once).
///
///   - name: Begin
///     SavedStoryCheck:
///       onSaved: ["'/Canvas/Begin Again' SetActive true"]
///       onNothingSaved: ["/:StageController ClearPrefsGameSaveState", "/:StageController SendPsmToParent
///       Begin"]
///     Button: {onClick: [".:SavedStoryCheck Check"]}
class SavedStoryCheck : public Component {
 public:
  EventList<> onSaved;
  EventList<> onNothingSaved;

  void Check();
};

}  // namespace kavel
