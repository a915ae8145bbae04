// The chapter journal by touch. A tap on the closed cover opens it on the Animals chapter, its photos
// faded. Attaining a photo is what the rest of the game does: the scene's "Snap the fish" card stands for
// it (it attains the fish as Bubbles and saves the journal), and the player taps it. A tap on the fish
// then zooms it, a tap on the zoom puts it away; a finger carries a page over by its edge (pictured half
// way), a tap on the next edge turns another, and Close shuts the book. The player then leaves the game
// as a phone's home button does, which puts the journal on disk.
//
// "chapter-journal-again", run afterwards on the same data folder (--data-dir), opens the journal and
// finds the fish still attained and still called Bubbles.
#include "engine/book/page_curl_book.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

using book::PageCurlBook;

constexpr const char* kBook = "Table/Chapter Journal/Journal/Book";
constexpr const char* kCover = "Table/Chapter Journal/Journal/Front Cover/Outside";
constexpr const char* kZoom = "Table/Chapter Journal/Zoom";

struct Journal {
  Object* cover = nullptr;  // the closed cover's outside, which takes the tap that opens it
  Object* close = nullptr;
  PageCurlBook* book = nullptr;
};

bool FindJournal(Player& player, Journal& j) {
  Object* book = nullptr;
  if (!player.WaitFor([&] { return (book = player.Find(kBook)) != nullptr; }, 1, "the chapter journal"))
    return false;
  j.book = book->GetComponent<PageCurlBook>();
  j.cover = player.Find(kCover);
  // The tab is hidden while the book is shut: found by its place under the journal.
  j.close = book->Parent()->Find("Close");
  if (!j.book || !j.cover || !j.close) {
    player.Fail("the journal has no book, cover or Close tab");
    return false;
  }
  return true;
}

/// Taps the closed cover and waits for the book to lie open at its first spread, the Close tab showing.
bool Open(Player& player, Journal& j, const std::string& shot) {
  if (!player.WaitFor([&] { return walk::Shown(j.cover); }, 1, "the closed cover")) return false;
  player.TapObject(*j.cover);
  player.Wait(0.25);
  player.Shot(shot + "-swinging");  // the cover on its way over
  if (!player.WaitFor([&] { return walk::Shown(j.close) && !walk::Shown(j.cover); }, 2,
                      "the journal to open"))
    return false;
  player.Wait(0.2);
  player.Shot(shot);
  return true;
}

/// A photo on the book's pages, by its key's object name.
Object* Photo(Player& player, std::string_view name) {
  Object* photo = player.Find(name);
  return photo && photo->Find("Print/Picture") ? photo : nullptr;
}

float PictureAlpha(Object* photo) {
  auto* image = photo ? photo->Find("Print/Picture")->GetComponent<ui::Image>() : nullptr;
  return image ? image->color.w : -1;
}

std::string Label(Object* photo) {
  Object* label = photo ? photo->Find("Print/Label") : nullptr;
  auto* text = label ? label->GetComponent<ui::Text>() : nullptr;
  return text ? text->text : "";
}

bool OnShowingPage(Object* photo) { return photo && !ui::EffectiveClip(*photo).hidden && walk::Shown(photo); }

}  // namespace

KAVEL_WALK_FROM("chapter-journal", chapter_journal, "chapter-journal") {
  Journal j;
  if (!FindJournal(player, j)) return;
  player.Frames(2);
  player.Shot("journal-closed");
  if (!Open(player, j, "journal-open")) return;

  Object* fish = Photo(player, "Fish");
  Object* yak = Photo(player, "Yak");
  if (!OnShowingPage(fish) || !OnShowingPage(yak)) return player.Fail("the first page shows no fish and yak");
  if (PictureAlpha(fish) >= 1 || PictureAlpha(yak) >= 1)
    return player.Fail("a photo shows in full before it was attained (is the data folder fresh?)");
  // A tap on a photo not yet attained zooms nothing.
  player.TapObject(*fish);
  player.Wait(0.3);
  if (walk::Shown(player.Find(kZoom))) return player.Fail("a faded photo zoomed");

  // What the game would do on photographing the fish, by the scene's card.
  Object* snap = player.Find("Photograph Fish");
  if (!snap) return player.Fail("the scene has no card that attains the fish");
  player.TapObject(*snap);
  if (!player.WaitFor([&] { return PictureAlpha(fish) >= 1 && Label(fish) == "Bubbles"; }, 1,
                      "the fish to be attained as Bubbles"))
    return;
  if (PictureAlpha(yak) >= 1) return player.Fail("the yak was attained along with the fish");
  player.Wait(0.5);
  player.Shot("journal-attained");

  // A tap on the attained photo zooms it; a tap on the zoom puts it away.
  player.TapObject(*fish);
  Object* zoom = nullptr;
  if (!player.WaitFor([&] { return walk::Shown(zoom = player.Find(kZoom)); }, 1, "the fish to zoom")) return;
  player.Wait(0.5);
  player.Shot("journal-zoom");
  player.TapObject(*zoom);
  if (!player.WaitFor([&] { return !walk::Shown(player.Find(kZoom)); }, 1, "the zoom to go")) return;

  // A finger takes the right-hand page by its outer edge and carries it over, pictured half way.
  glm::vec2 size = j.book->PageSize();
  glm::vec2 edge = j.book->FromBookPlane({size.x * 0.93f, size.y * 0.25f});
  glm::vec2 across = j.book->FromBookPlane({-size.x * 0.2f, size.y * 0.32f});
  const int steps = 30;
  player.Press(edge);
  player.Frames(1);
  for (int i = 1; i <= steps; ++i) {
    player.MoveTo(edge + (across - edge) * (static_cast<float>(i) / steps));
    player.Frames(1);
    if (i == steps * 2 / 3) player.Shot("journal-turning");
  }
  player.Release();
  if (!player.WaitFor([&] { return j.book->currentPaper == 1 && !j.book->IsTurning(); }, 2,
                      "the page carried over to turn"))
    return;
  if (!OnShowingPage(Photo(player, "Otters")) || !OnShowingPage(Photo(player, "Kingfisher")))
    return player.Fail("the second spread does not show the otters and the kingfisher");
  player.Shot("journal-second-spread");

  // A tap on the next outer edge turns that page by itself.
  player.Tap(edge);
  if (!player.WaitFor([&] { return j.book->currentPaper == 2 && !j.book->IsTurning(); }, 2,
                      "a tap on the edge to turn the page"))
    return;
  if (!OnShowingPage(Photo(player, "Flamingo"))) return player.Fail("the flamingo's page does not show");
  player.Shot("journal-third-spread");

  // Close shuts it (and saves), back at its first paper.
  player.TapObject(*j.close);
  if (!player.WaitFor(
          [&] { return walk::Shown(j.cover) && !walk::Shown(j.close) && j.book->currentPaper == 0; }, 2,
          "the journal to close"))
    return;
  player.Wait(0.2);
  player.Shot("journal-closed-again");
  player.Leave();
  player.Say("the journal opened, took the fish as Bubbles, zoomed it, turned two pages and closed");
}

KAVEL_WALK_FROM("chapter-journal-again", chapter_journal_again, "chapter-journal") {
  Journal j;
  if (!FindJournal(player, j)) return;
  if (!Open(player, j, "journal-remembered")) return;
  Object* fish = Photo(player, "Fish");
  if (!OnShowingPage(fish)) return player.Fail("the first page shows no fish");
  if (PictureAlpha(fish) < 1 || Label(fish) != "Bubbles")
    return player.Fail("the fish is not remembered: its label reads \"" + Label(fish) + "\"");
  if (PictureAlpha(Photo(player, "Yak")) >= 1) return player.Fail("the yak is attained, though it never was");
  player.Say("the journal remembered the fish as Bubbles");
}

}  // namespace kavel::dev
