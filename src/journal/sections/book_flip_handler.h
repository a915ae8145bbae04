#pragma once
// Events for the pages that a turn has just uncovered: bind the book's onFlip to BookFlipHandler OnFlip,
// and give a page a PageFlipHandler to hear when it comes into view.
//
//   PageCurlBook: {papers: [...], onFlip: [".:BookFlipHandler OnFlip"]}
//   BookFlipHandler: {}
//   ...
//   - name: Garden Page
//     PageFlipHandler: {onPageShown: ["Picture:TweenAnimation Restart"]}
#include "engine/book/page_curl_book.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class BookFlipHandler : public Component {
 public:
  Ref<book::PageCurlBook> book;  ///< the one on its own object when empty

  /// Tells the two pages now showing: the current paper's front (right) and, past the cover, the back
  /// of the paper before it (left). Pages without a PageFlipHandler are passed over.
  void OnFlip();
};

/// On a page of a page-curl book: what to do when a turn uncovers it.
class PageFlipHandler : public Component {
 public:
  EventList<> onPageShown;
};

}  // namespace kavel
