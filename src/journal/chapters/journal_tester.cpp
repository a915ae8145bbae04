/*
 * Turns key releases into calls on the single chapter journal. Update polls a fixed list of keys
 * and passes each released one to Press, which can also be called directly to act without a
 * keyboard.
 */
#include "journal/chapters/journal_tester.h"

#include "engine/debug/debug_panel.h"
#include "engine/scene/log.h"
#include "journal/chapters/journal_v2.h"

namespace kavel {

namespace {
constexpr std::string_view kKeys[] = {"Space", "Tab", "B", "J", "O", "A", "F", "S", "L", "E"};

void InsertAndShow(JournalV2& journal, const std::shared_ptr<ChapterDefinitionSO>& chapter) {
  // The chapter goes into the book first, since the next two calls fill it and turn to it.
  journal.InsertChapter(chapter);
  journal.DefaultChapter(chapter);
  journal.OpenAndTurnToChapter(chapter);
}
}  // namespace

void JournalTester::Update() {
  // Keys released in the same frame all act, in the order of the list.
  for (std::string_view key : kKeys)
    if (debug::KeyReleased(key)) Press(key);
}

bool JournalTester::Press(std::string_view key) {
  JournalV2* journal = JournalV2::instance->get();
  // Checked before the key is looked at, so without a journal even an unknown key logs the
  // warning.
  if (!journal) {
    log::Warning("{}: no chapter journal to try out", Path());
    return false;
  }
  if (key == "Space") {
    InsertAndShow(*journal, secondTestChapter);
  } else if (key == "Tab") {
    InsertAndShow(*journal, firstTestChapter);
  } else if (key == "B") {
    journal->ShowActivate(5.f);
  } else if (key == "J") {
    journal->ShowActivate(3.f);
  } else if (key == "O") {
    journal->OpenBook();
  } else if (key == "A") {
    journal->CloseBook();
  } else if (key == "F") {
    journal->ActivateChapterElement(firstTestChapter, "bullfrog", "");
    journal->ActivateChapterElement(firstTestChapter, "fish1", "Overridden Name");
    journal->ActivateChapterElement(firstTestChapter, "fish3", "");
  } else if (key == "S") {
    journal->SaveJournal();
  } else if (key == "L") {
    journal->LoadJournal("");
  } else if (key == "E") {
    journal->EraseJournal();
  } else {
    return false;
  }
  return true;
}

KAVEL_COMPONENT(JournalTester) {
  FIELD(firstTestChapter);
  FIELD(secondTestChapter);
}

}  // namespace kavel
