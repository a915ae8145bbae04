#pragma once
// What turns a page-curl book's pages by itself, as those who drive it see it: the book's automatic
// flipper implements it.
namespace kavel::book {

class AutoFlipper {
 public:
  virtual ~AutoFlipper() = default;
  /// The book's papers (each has two pages).
  virtual int PaperCount() const = 0;
  /// Enables the flipper and turns the book to `paper`, taking `secondsPerPage` for each page and waiting
  /// `secondsBetween` between them; with `closeAtEnd`, the book closes once it is there.
  virtual void FlipToPaper(int paper, float secondsPerPage, float secondsBetween, bool closeAtEnd) = 0;
  /// Fires the flip-finished event as if a flip had just ended; false when nothing listens to it.
  virtual bool FireFlipFinished() = 0;
};

}  // namespace kavel::book
