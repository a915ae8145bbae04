/*
 * After a turn, finds the book's current paper and runs onPageShown on the faces now in view,
 * passing over those without a handler or listeners.
 */
#include "journal/sections/book_flip_handler.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
void Tell(Object* page) {
  if (!page) return;
  auto* handler = page->GetComponent<PageFlipHandler>();
  if (!handler || handler->onPageShown.Empty()) return;
  log::Info("OnFlip calling event handler on {}", page->Name());
  handler->onPageShown();
}
}  // namespace

void BookFlipHandler::OnFlip() {
  if (!book) book = Ref<book::PageCurlBook>(GetComponent<book::PageCurlBook>());
  book::PageCurlBook* b = book.get();
  if (!b) return;
  const int current = b->currentPaper;
  if (current < 0 || current >= static_cast<int>(b->papers.size())) return;
  log::Info("OnFlip page {}", current);
  Tell(b->papers[current].Front.get());
  // With current at 2, papers[2].Front is told first, then papers[1].Back; at 0 there is no left
  // page.
  if (current >= 1) Tell(b->papers[current - 1].Back.get());
}

KAVEL_COMPONENT(BookFlipHandler) {
  FIELD(book);
  OPERATION(OnFlip);
}

KAVEL_COMPONENT(PageFlipHandler) { FIELD(onPageShown); }

}  // namespace kavel
