// The journal, by touch: into the meadow from the title, and a tap on the journal button as it shows in
// the corner while the welcome is told. The book opens over it; the pages turn on to the animal names and
// the seeds and one back; the close tag shuts it, and the button comes back. Then the welcome is read, a walk
// hides the button if it still shows, and the next stage coming in shows it once more.
#include <fmt/format.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "journal/book/journal_book.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {
constexpr std::string_view kButton = "Journal/Button Canvas/SafeArea/Journal Button/Menu/Badge";

Object* Badge(Player& player) { return player.Find(kButton); }
// The badge shows, at the idle alpha it fades in to (less while it is still coming).
bool BadgeShows(Player& player) {
  Object* badge = Badge(player);
  auto* image = badge ? badge->GetComponent<ui::Image>() : nullptr;
  return walk::Shown(badge) && image && image->color.w > 0.35f;
}
JournalBook* Book(Player& player) {
  Object* o = player.Find("Journal/Book Canvas/Book");
  return o ? o->GetComponent<JournalBook>() : nullptr;
}
bool Still(Player& player) {
  JournalBook* book = Book(player);
  return book && !book->IsMoving();
}
bool TurnTo(Player& player, std::string_view tab, int page, const std::string& shot) {
  JournalBook* book = Book(player);
  Object* tabObject = nullptr;
  if (!player.WaitFor(
          [&] {
            Object* p = book ? book->pages[book->currentPage].get() : nullptr;
            tabObject = p ? p->Find(tab) : nullptr;
            return tabObject && walk::Shown(tabObject);
          },
          2, fmt::format("the page's {} tab", tab)))
    return false;
  player.Wait(0.3);
  player.TapObject(*tabObject);
  // Halfway over: the leaf seen on its edge.
  player.Wait(0.35);
  player.Shot(shot + "-turning");
  if (!player.WaitFor([&] { return book->currentPage == page && Still(player); }, 2,
                      fmt::format("the book to turn to page {}", page)))
    return false;
  player.Shot(shot);
  return true;
}
}  // namespace

KAVEL_WALK("journal", journal) {
  using namespace walk;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Canvas/Book/Cover/Begin")); }, kWalkSeconds,
                      "the title"))
    return;
  if (Shown(Badge(player))) return player.Fail("the journal button shows on the title");
  if (!BeginStory(player)) return;

  // The button shows as the stage comes in, faint in the top right corner, while the welcome is told.
  if (!player.WaitFor([&] { return BadgeShows(player); }, 3, "the journal button to show in the meadow"))
    return;
  player.Shot("journal-button");
  player.TapObject(*Badge(player));
  JournalBook* book = Book(player);
  if (!book || !book->object().ActiveInHierarchy())
    return player.Fail("a tap on the journal button opened no book");
  if (Shown(Badge(player))) return player.Fail("the journal button stayed on the open book");
  player.Wait(0.4);
  player.Shot("journal-opening");
  if (!player.WaitFor([&] { return Still(player) && Shown(player.Find("Journal/Book Canvas/Close")); }, 2,
                      "the book to lie open with its close tag"))
    return;
  player.Shot("journal-open");

  if (!TurnTo(player, "Right/Next", 1, "journal-names")) return;
  if (!TurnTo(player, "Right/Next", 2, "journal-seeds")) return;
  if (!TurnTo(player, "Left/Back", 1, "journal-back")) return;

  player.TapObject(*player.Find("Journal/Book Canvas/Close"));
  player.Wait(0.5);
  player.Shot("journal-closing");
  if (!player.WaitFor([&] { return !book->object().ActiveInHierarchy(); }, 2, "the book to close")) return;
  if (book->currentPage != 0) return player.Fail("the book closed on another page than its first");
  if (!player.WaitFor([&] { return BadgeShows(player); }, 1.5, "the journal button to come back")) return;
  player.Shot("journal-closed");
  if (!ReadNarration(player, "Welcome", 2)) return;

  // The robin hops west: the walk hides the button if it still shows. It comes back with the next stage.
  if (!WalkTo(player, PathPoint(player, "Meadow Path", 0) + glm::vec2(1.5f, 0), "the robin to hop west"))
    return;
  if (Shown(Badge(player)) && !player.Within([&] { return !Shown(Badge(player)); }, 1.5))
    return player.Fail("a walk did not hide the journal button");
  if (!WalkTo(player, PathPoint(player, "Meadow Path", -1), "the robin to hop back to the fork")) return;
  if (!LeaveBy(player, "East Exit")) return;
  if (!EnterStage(player, "River")) return;
  if (!player.WaitFor([&] { return BadgeShows(player); }, 3, "the journal button to show at the river"))
    return;
  player.Shot("journal-river");
  player.Say("the journal opened from its button, turned its pages, closed, and came back at the river");
}

}  // namespace kavel::dev

namespace kavel::dev {

namespace {
std::string LabelOf(Player& player, std::string_view slot) {
  Object* o = player.Find(fmt::format("Journal/Book Canvas/Book/{}/Label", slot));
  auto* text = o ? o->GetComponent<ui::Text>() : nullptr;
  return text ? text->text : std::string();
}
}  // namespace

// The journal writing something new in: the card for a seed found, its flight into the button, the book
// opening on its seeds with the name typed in, and then an animal's name on the names page. Nothing is
// touched: it is all the journal's own doing.
KAVEL_WALK_FROM("journal-entry", journal_entry, "journal") {
  if (!player.WaitFor([&] { return walk::Shown(player.Find("Journal Entry/Card")); }, 1, "the card")) return;
  player.Wait(1);
  player.Shot("entry-card");
  player.Wait(2.3);
  player.Shot("entry-flying");
  if (!player.WaitFor([&] { return !player.Find("Journal Entry/Card"); }, 1, "the card to fly away")) return;
  if (!player.WaitFor([&] { return BadgeShows(player); }, 1, "the button the card flew into")) return;
  player.Shot("entry-button");
  if (!player.WaitFor([&] { return LabelOf(player, "Seeds Page/Left/Oak") == "Oa"; }, 3,
                      "the seed's name to be typed in"))
    return;
  player.Shot("entry-typing-seed");
  if (!player.WaitFor([&] { return LabelOf(player, "Seeds Page/Left/Oak") == "Oak"; }, 1,
                      "the whole seed name"))
    return;
  player.Wait(0.5);
  player.Shot("entry-seed");
  if (!player.WaitFor([&] { return LabelOf(player, "Names Page/Right/Deer") == "Swift"; }, 8,
                      "the animal's name to be typed in"))
    return;
  player.Wait(0.3);
  player.Shot("entry-animal");
  JournalBook* book = Book(player);
  if (!player.WaitFor([&] { return book && !book->object().ActiveInHierarchy(); }, 4,
                      "the book to close again"))
    return;
  player.Shot("entry-closed");
  player.Say("the card flew into the button, and the seed's and the animal's names were typed in");
}

}  // namespace kavel::dev
