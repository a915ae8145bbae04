/*
 * Drives the cover and left page from a single angle, one routine raising it to 180 and the other
 * lowering it to 0. Whichever sprite should be seen gets the higher sorting order, and the swap
 * happens at 90 degrees, where both are edge-on. Enabling resets the book to its closed pose.
 */
#include "journal/book/sprite_book.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "journal/book/journal_book.h"

namespace kavel {

namespace {
// Sorting orders while the cover lies on the right, and after it has passed 90 degrees.
constexpr int kPageUnder = 2, kCoverOver = 3;
constexpr int kSpineSibling = 4;

void Turn(const Ref<SpriteRenderer>& r, float angle) {
  if (SpriteRenderer* s = r.get()) JournalBook::SetAngle(s->object(), -angle);
}
void ShowSpine(const Ref<SpriteRenderer>& spine, bool shown) {
  if (SpriteRenderer* s = spine.get()) s->object().SetActive(shown);
}
}  // namespace

void SpriteBook::OnEnable() {
  ShowSpine(spine, false);
  // The last sibling index is the child count less one.
  if (SpriteRenderer* cover = frontCover.get())
    if (Object* parent = cover->object().Parent())
      cover->object().SetSiblingIndex(static_cast<int>(parent->Children().size()) - 1);
  Turn(frontCover, 0);
  Turn(leftPage, 0);
}

void SpriteBook::StartOpening() { StartRoutine(Open()); }

Routine SpriteBook::Open() {
  float angle = 0;
  Turn(frontCover, 0);
  ShowSpine(spine, false);
  if (leftPage) leftPage->sortingOrder = kPageUnder;
  if (frontCover) frontCover->sortingOrder = kCoverOver;
  while (angle < 180) {
    // At 60 frames a second this adds 3 degrees a frame, so a full opening lasts one second; the
    // minimum stops it at exactly 180.
    angle = std::min(180.f, angle + OPEN_SPEED * clock::DeltaTime());
    if (angle >= 90) {
      if (SpriteRenderer* s = spine.get()) {
        s->object().SetActive(true);
        s->object().SetSiblingIndex(kSpineSibling);
      }
      if (leftPage) leftPage->sortingOrder = kCoverOver;
      if (frontCover) frontCover->sortingOrder = kPageUnder;
    }
    Turn(frontCover, angle);
    Turn(leftPage, angle);
    co_await NextFrame();
  }
}

void SpriteBook::CloseBook() { StartRoutine(Close()); }

Routine SpriteBook::Close() {
  // The sprites turn by minus the angle, so the angle read back is measured the other way round.
  float angle = leftPage ? 360 - JournalBook::AngleOf(leftPage->object()) : 0;
  // A page lying at 0 reads back as 0 and so gives 360 here, which means closed. A page turned by
  // 30 reads 330 and gives 30, so closing starts from wherever the page stands.
  if (angle >= 360) angle = 0;
  while (angle > 0) {
    angle = std::max(0.f, angle - OPEN_SPEED * clock::DeltaTime());
    if (angle < 90) {
      ShowSpine(spine, false);
      if (leftPage) leftPage->sortingOrder = kPageUnder;
      if (frontCover) frontCover->sortingOrder = kCoverOver;
    }
    Turn(frontCover, angle);
    Turn(leftPage, angle);
    co_await NextFrame();
  }
  // Comes after the loop so that the turn is seen; a book already closed goes inactive at once.
  object().SetActive(false);
}

KAVEL_COMPONENT(SpriteBook) {
  FIELD(frontCover);
  FIELD(leftPage);
  FIELD(spine);
  OPERATION(CloseBook);
  OPERATION(StartOpening);
}

}  // namespace kavel
