// The title book, by touch: closed on its cover with Begin and Resume; a tap on the cover's outer edge
// opens it (pictured half way); taps on the right page's edge turn through every page the data folder unlocks
// (a fresh one shows only the inside cover and the last page); taps on the left edge turn back to the inside
// cover, whose Resume closes the book before it resumes (with nothing saved, the title stays, closed).
#include "core/progress/persistent_state_machine.h"
#include "engine/book/page_curl_book.h"
#include "engine/data/prefs.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

KAVEL_WALK("title", title) {
  using namespace walk;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Canvas/Book/Cover/Begin")); }, kWalkSeconds,
                      "the title book"))
    return;
  auto* book = InStage(player, "Canvas/Book")->GetComponent<book::PageCurlBook>();
  if (!book) return player.Fail("the title book has no pages to turn");
  player.Wait(0.5);
  player.Shot("title-closed");
  glm::vec2 size = book->PageSize();
  glm::vec2 rightEdge = book->FromBookPlane({size.x * 0.93f, size.y * 0.5f});
  glm::vec2 leftEdge = book->FromBookPlane({-size.x * 0.93f, size.y * 0.5f});
  auto settle = [&](int paper, const std::string& what) {
    return player.WaitFor([&] { return book->currentPaper == paper && !book->IsTurning(); }, 3, what);
  };

  // The cover opening, caught half way over.
  player.Tap(rightEdge);
  if (!player.WaitFor([&] { return book->IsTurning(); }, 1, "a tap on the cover's edge to open it")) return;
  player.Wait(book->flipTime * 0.45);
  player.Shot("title-opening");
  if (!settle(1, "the cover to turn over")) return;
  player.Shot("title-spread-1");

  int spreads = 1;
  while (book->CanFlipForward()) {
    int next = book->currentPaper + 1;
    player.Tap(rightEdge);
    if (!settle(next, "a tap on the right page's edge to turn it")) return;
    player.Wait(0.7);  // the page's medallion springs up
    player.Shot("title-spread-" + std::to_string(++spreads));
  }
  player.Say("turned through " + std::to_string(spreads) + " spread(s)");

  while (book->currentPaper > 1) {
    int back = book->currentPaper - 1;
    player.Tap(leftEdge);
    if (!settle(back, "a tap on the left page's edge to turn it back")) return;
  }
  if (book->currentPaper != 1) return player.Fail("the book did not open");
  if (!Press(player, "Canvas/Book/Inside Cover/Resume", "Resume inside the cover")) return;
  bool resumed = player.Within([&] { return !StageName(player).empty() && StageName(player) != "Title"; }, 4);
  if (resumed) {
    if (!EnterStage(player, "", "title-resumed")) return;
    return player.Say("resumed in " + StageName(player));
  }
  if (player.Failed()) return;
  if (book->currentPaper != 0) return player.Fail("Resume did not close the book");
  player.Shot("title-closed-again");
  player.Say("nothing to resume: the book closed again on its cover");
}

// Begin over a story already saved (the data folder given holds one): the title asks first. Keep my place
// puts the question away and leaves the story as it was; Begin again starts afresh with the first intro.
KAVEL_WALK("begin-again", begin_again) {
  using namespace walk;
  const char* question = "Canvas/Begin Again/Card/Words";
  if (!Press(player, "Canvas/Book/Cover/Begin", "the title's Begin button")) return;
  if (!player.WaitFor([&] { return Shown(InStage(player, question)); }, 2,
                      "the question before a saved story is erased"))
    return;
  player.Shot("begin-again-asked");
  if (!Press(player, "Canvas/Begin Again/Card/Keep", "Keep my place")) return;
  if (!player.WaitFor([&] { return !InStage(player, question); }, 1, "the question to go")) return;
  player.Wait(1);
  if (StageName(player) != "Title") return player.Fail("keeping the place left the title");
  if (!data::Prefs::Shared().HasKey(std::string(PersistentStateMachine::KAVEL_DATA)))
    return player.Fail("keeping the place forgot the saved story");
  if (!Press(player, "Canvas/Book/Cover/Begin", "the title's Begin button")) return;
  if (!Press(player, "Canvas/Begin Again/Card/Again", "Begin again")) return;
  if (!EnterStage(player, "Intro", "begin-again-intro")) return;
  player.Say("asked first, kept the place, then began again at the garden's intro");
}

}  // namespace kavel::dev
