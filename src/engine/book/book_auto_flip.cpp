/*
 * Turns a book to a chosen paper with a routine that starts one page turn at a time and waits for
 * it to end. Starting a flip stops the previous run, and the new one carries on from the book's
 * current paper. The book is fetched again after waiting, since it may have gone meanwhile; the
 * run then ends without raising onFlipFinished.
 */
#include "engine/book/book_auto_flip.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel::book {

PageCurlBook* BookAutoFlip::Book() {
  if (!book) book = Ref<PageCurlBook>(GetComponent<PageCurlBook>());
  return book.get();
}

int BookAutoFlip::PaperCount() const {
  PageCurlBook* b = book ? book.get() : GetComponent<PageCurlBook>();
  return b ? static_cast<int>(b->papers.size()) : 0;
}

void BookAutoFlip::StartFlipping(int paper) {
  PageCurlBook* b = Book();
  if (!b) {
    log::Warning("{}: no page-curl book to turn", Path());
    return;
  }
  run_.Stop();
  // The paper count itself is a valid target, with every paper turned: three papers allow 0 to 3.
  run_ = StartRoutine(Run(std::clamp(paper, 0, static_cast<int>(b->papers.size()))));
}

void BookAutoFlip::FlipToPaper(int paper, float secondsPerPage, float secondsBetween, bool closeAtEnd) {
  pageFlipTime = secondsPerPage;
  delayBetweenPages = secondsBetween;
  switchOffAtEnd_ = closeAtEnd;
  SetEnabled(true);
  StartFlipping(paper);
}

bool BookAutoFlip::FireFlipFinished() {
  if (onFlipFinished.Empty()) return false;
  onFlipFinished();
  return true;
}

Routine BookAutoFlip::Run(int paper) {
  while (true) {
    PageCurlBook* b = Book();
    if (!b) co_return;
    // A turn under way (a finger's, say) ends first.
    while (b->IsTurning()) {
      // The book refuses a flip while a page is turning, which would end this run early.
      co_await NextFrame();
      if (!(b = Book())) co_return;
    }
    if (b->currentPaper == paper) break;
    bool forward = b->currentPaper < paper;
    if (!(forward ? b->FlipForward(pageFlipTime) : b->FlipBackward(pageFlipTime))) {
      log::Info("{}: the book turns no further than paper {} of the {} asked for", Path(), b->currentPaper,
                paper);
      break;
    }
    do {
      co_await NextFrame();
      if (!(b = Book())) co_return;
    } while (b->IsTurning());
    // Pauses only between pages: going from 0 to 3 waits twice, not after the last turn.
    if (b->currentPaper != paper && delayBetweenPages > 0) co_await Seconds(delayBetweenPages);
  }
  onFlipFinished();
  if (switchOffAtEnd_) {
    // Cleared before disabling, so that a later StartFlipping does not switch the flipper off too.
    switchOffAtEnd_ = false;
    SetEnabled(false);
  }
}

KAVEL_COMPONENT(BookAutoFlip) {
  FIELD(book);
  FIELD(pageFlipTime);
  FIELD(delayBetweenPages);
  FIELD(onFlipFinished);
  OPERATION(StartFlipping);
}

}  // namespace kavel::book
