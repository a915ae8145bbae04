#pragma once
// Turns a page-curl book's pages by itself, one after another, to a paper asked for (the title book
// flipping back to its cover before a resume). When it gets there it raises onFlipFinished.
//
//   BookAutoFlip: {book: ., pageFlipTime: 0.4, onFlipFinished: ["/Title:FastForwardFlipper
//   ExecuteAutoResume"]}
#include "engine/book/auto_flipper.h"
#include "engine/book/page_curl_book.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/routine.h"

namespace kavel::book {

class BookAutoFlip : public Component, public AutoFlipper {
 public:
  Ref<PageCurlBook> book;     ///< the one on its own object when empty
  float pageFlipTime = 0.4f;  ///< seconds each page takes
  float delayBetweenPages = 0;
  EventList<> onFlipFinished;

  /// Turns the book to `paper` (kept within the book), page by page. A run already under way is taken
  /// over from where it is. Ends short, and still raises onFlipFinished, where the book lets no further
  /// page turn.
  void StartFlipping(int paper);

  int PaperCount() const override;
  void FlipToPaper(int paper, float secondsPerPage, float secondsBetween, bool closeAtEnd) override;
  bool FireFlipFinished() override;
  bool IsFlipping() const { return static_cast<bool>(run_); }

 protected:
  void OnDisable() override { run_.Stop(); }

 private:
  PageCurlBook* Book();
  Routine Run(int paper);

  RoutineHandle run_;
  bool switchOffAtEnd_ = false;
};

}  // namespace kavel::book
