/*
 * Turns the title book to a page and, once a flip back to the start is over, restores the saved
 * game. ResumeGame sets AutoResume and starts the flip; ExecuteAutoResume, run when the flip ends,
 * does nothing unless that flag is set. SavedStoryCheck tests the same Prefs key, so both agree on
 * whether a story is saved.
 */
#include "core/stage/resume_controller.h"

#include <algorithm>
#include <charconv>

#include "core/progress/persistent_state_machine.h"
#include "engine/data/prefs.h"
#include "engine/scene/log.h"

namespace kavel {

void FastForwardFlipper::GotoPage() {
  text::TextBase* field = pageNumInputField.get();
  if (!field) return;
  const std::string& typed = field->text;
  int page = 0;
  auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), page);
  // The whole text must be a number: "12a" stops before its end, and "+3" or a leading blank fails
  // to parse.
  if (error != std::errc() || end != typed.data() + typed.size() || typed.empty()) {
    log::Info("{}: \"{}\" is no page number", Path(), typed);
    return;
  }
  FlipTo(page, 0.2f, 0);
}

void FastForwardFlipper::GotoPage(int pageNum) { FlipTo(pageNum, pageFlipTime, timeBetweenPages); }

void FastForwardFlipper::FlipTo(int pageNum, float secondsPerPage, float secondsBetween) {
  book::AutoFlipper* auto_ = flipper.get();
  if (!auto_) {
    log::Warning("{}: no automatic flipper to turn the book", Path());
    return;
  }
  int papers = auto_->PaperCount();
  int page = std::max(pageNum, 0);
  // Two pages make a paper. With 10 papers, page 3 gives paper 2, and page 25 becomes 19, then
  // paper 10, the closed end. With no papers, page 5 becomes -1 and gives paper 0.
  if (page > 2 * papers) page = 2 * papers - 1;
  auto_->FlipToPaper((page + 1) / 2, secondsPerPage, secondsBetween, true);
}

void FastForwardFlipper::ExecuteAutoResume() {
  if (!AutoResume) return;
  // With nothing saved the resume does nothing, and an hourglass would turn on the title for ever.
  if (!data::Prefs::Shared().HasKey(std::string(PersistentStateMachine::KAVEL_DATA))) {
    log::Info("{}: nothing saved to resume", Path());
    return;
  }
  StageController::ShowHourGlass();
  if (StageController* stage = myStageController.get()) stage->RunFromPrefsState();
}

void ResumeController::ResumeGame() {
  FastForwardFlipper* book = fastForwardFlipper.get();
  if (!book) {
    log::Warning("{}: no book to resume from", Path());
    return;
  }
  book->AutoResume = true;
  if (book->object().ActiveInHierarchy()) {
    book->GotoPage(0);  // its flip-finished event then calls ExecuteAutoResume
    return;
  }
  book::AutoFlipper* auto_ = book->flipper.get();
  // A hidden book is not flipped, so its finished event is asked for directly; if that reports
  // false, the resume is called from here.
  if (!auto_ || !auto_->FireFlipFinished()) book->ExecuteAutoResume();
}

KAVEL_COMPONENT(FastForwardFlipper) {
  FIELD(flipper);
  FIELD(pageNumInputField);
  FIELD(pageFlipTime);
  FIELD(timeBetweenPages);
  FIELD(AutoResume);
  FIELD(myStageController);
  OPERATION_AS(GotoPage, void());
  OPERATION_AS(GotoPage, void(int));
  OPERATION(ExecuteAutoResume);
}

void SavedStoryCheck::Check() {
  if (data::Prefs::Shared().HasKey(std::string(PersistentStateMachine::KAVEL_DATA)))
    onSaved();
  else
    onNothingSaved();
}

KAVEL_COMPONENT(SavedStoryCheck) {
  FIELD(onSaved);
  FIELD(onNothingSaved);
  OPERATION(Check);
}

KAVEL_COMPONENT(ResumeController) {
  FIELD(fastForwardFlipper);
  OPERATION(ResumeGame);
}

}  // namespace kavel
