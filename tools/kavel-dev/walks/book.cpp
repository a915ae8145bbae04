// The page-curl book: a finger takes the cover by its outer edge and carries it halfway over, where the
// page is seen folded; let go, it turns over. A tap on the next page's edge turns that one too; then the
// finger carries a page back a little and lets it fall back.
#include "engine/book/page_curl_book.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

KAVEL_WALK_FROM("book", book, "book") {
  Object* o = nullptr;
  if (!player.WaitFor([&] { return (o = player.Find("Book")) != nullptr; }, 1, "the book")) return;
  auto* book = o->GetComponent<book::PageCurlBook>();
  if (!book) return player.Fail("the book has no pages to turn");
  player.Frames(2);
  glm::vec2 size = book->PageSize();
  // The right page's outer edge, a little above the bottom, and the same near the spine.
  glm::vec2 edge = book->FromBookPlane({size.x * 0.95f, size.y * 0.2f});
  glm::vec2 across = book->FromBookPlane({-size.x * 0.1f, size.y * 0.3f});
  player.Shot("book-closed");

  player.Press(edge);
  player.Frames(1);
  for (int i = 1; i <= 20; ++i) {
    player.MoveTo(edge + (across - edge) * (i / 40.f));
    player.Frames(1);
  }
  player.Shot("book-curl");
  for (int i = 21; i <= 40; ++i) {
    player.MoveTo(edge + (across - edge) * (i / 40.f));
    player.Frames(1);
  }
  player.Release();
  if (!player.WaitFor([&] { return book->currentPaper == 1 && !book->IsTurning(); }, 2,
                      "the cover to turn over"))
    return;
  player.Shot("book-open");

  player.Tap(edge);
  if (!player.WaitFor([&] { return book->currentPaper == 2 && !book->IsTurning(); }, 2,
                      "a tap on the edge to turn the page"))
    return;
  player.Shot("book-last");

  // The left page taken by its edge and carried a little way, then let go: it falls back.
  glm::vec2 leftEdge = book->FromBookPlane({-size.x * 0.95f, size.y * 0.8f});
  player.Press(leftEdge);
  player.Frames(1);
  for (int i = 1; i <= 10; ++i) {
    player.MoveTo(leftEdge + glm::vec2(size.x * 0.03f * i, -size.y * 0.01f * i));
    player.Frames(1);
  }
  player.Shot("book-lifting-back");
  player.Release();
  if (!player.WaitFor([&] { return !book->IsTurning(); }, 2, "the page to fall back")) return;
  if (book->currentPaper != 2) return player.Fail("a page let go short of the spine turned over");
  player.Say("the pages turned by a finger and by a tap, and one fell back");
}

}  // namespace kavel::dev
