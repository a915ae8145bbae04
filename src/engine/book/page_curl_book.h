#pragma once
// A book on a canvas whose pages turn like paper: a finger takes a page by its outer edge and carries it
// across, the page folds along a straight line with its other face showing, mirrored, on the part that
// has lifted, and shadows fall either side of the fold. Let go past the spine and the page turns over;
// short of it, the page falls back. A tap on the outer edge turns the page by itself.
//
// The book's rectangle is the open book: its left half holds the left page, its right half the right
// page, the spine runs down the middle. Each paper has a front, seen on the right before it is turned,
// and a back, seen on the left after; both are canvas elements below the book, which the book lays over
// their half (anchors and size). Only the pages that show are drawn: the rest are hidden, though they stay
// active, so that what lies on them keeps its state.
//
//   - name: Title Book
//     RectTransform: {sizeDelta: [1100, 700]}
//     PageCurlBook:
//       papers: [{Front: Cover, Back: Inside Cover}, {Front: Page 1, Back: Page 2, Section: Animals}]
//       pageShadows: [Shadow Under, Shadow Over]
//       onFlip: ["/Book:BookFlipHandler OnFlip"]
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/book/page_fold.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"

namespace kavel {
struct Finger;
}

namespace kavel::book {

struct Paper : Record {
  Ref<Object> Front;    ///< shows on the right while the paper is not turned
  Ref<Object> Back;     ///< shows on the left once it is turned
  std::string Section;  ///< the part of the book it belongs to; "" belongs to none
};

class PageCurlBook : public Component {
 public:
  std::vector<Paper> papers;
  /// The first paper not turned: its front shows on the right, the back of the one before on the left.
  /// 0 shows the first front alone (a closed book's cover); papers.size() the last back alone.
  int currentPaper = 0;
  /// The last paper that may be turned over; below 0, none. A paper after it can still be turned back.
  /// The default lets every paper of any book turn.
  int lastFlippablePaper = kEveryPaper;
  static constexpr int kEveryPaper = 1 << 20;
  /// The shadow cast on the page beneath a turning page, and the shade on the turning page along its
  /// fold: two canvas images below the book, of a soft strip dark at its left edge and clear at its right.
  /// Either may be missing.
  std::vector<Ref<Object>> pageShadows;
  bool enableShadowEffect = true;
  bool interactable = true;  ///< false: fingers turn no page; flips asked for still run
  float flipTime = 0.6f;     ///< seconds a whole turn takes when nobody holds the page
  /// Of a page's width: the outer strip where a finger takes the page.
  float grabWidth = 0.3f;
  /// Each time a page has turned over, forwards or back.
  EventList<> onFlip;

  /// Lays the pages over their halves and shows only those that should show. Call after changing the
  /// papers, the current paper or the shadow switch.
  void RefreshPages();
  /// Ends any turn at once, keeps the current paper within the book, and refreshes.
  void Initialise();

  /// Turns the current paper over (the next spread), taking `seconds` (<= 0: the book's flipTime). False,
  /// with nothing changed, while another turn runs or when there is nothing to turn.
  bool FlipForward(float seconds = 0);
  /// Turns the paper before the current one back.
  bool FlipBackward(float seconds = 0);
  bool IsTurning() const { return turn_.active; }
  /// Whether there is a next or previous spread to turn to.
  bool CanFlipForward() const;
  bool CanFlipBackward() const { return currentPaper > 0; }

  /// The book's plane (see page_fold.h): the size of one page, and a screen point in the plane.
  glm::vec2 PageSize() const;
  glm::vec2 ToBookPlane(glm::vec2 screen) const;
  glm::vec2 FromBookPlane(glm::vec2 book) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Turn {
    bool active = false;
    bool forward = true;
    glm::vec2 corner{0};  ///< where the held corner lies at rest, in the book's plane
    glm::vec2 held{0};
    int finger = 0;
    bool byFinger = false;
    bool ordered = false;  ///< the turning pages have been put in drawing order
    // Carried by itself, from `from` along the flip's path to the end (1: over, 0: back).
    bool animating = false;
    float from = 0, to = 1, elapsed = 0, duration = 0;
  };

  bool Begin(bool forward, glm::vec2 corner, float seconds);
  void Finish();
  void OnFingerDown(const Finger& f);
  void OnFingerUpdate(const Finger& f);
  void OnFingerUp(const Finger& f);
  /// Puts a clip region on each page and orders the ones that show, for the turn in hand or for rest.
  void ApplyPages();
  void PlaceShadows(const Fold& fold, float strength);
  void HideShadows();
  int TurningPaper() const { return turn_.forward ? currentPaper : currentPaper - 1; }

  Turn turn_;
  float tapHold_ = 0;  ///< seconds the finger holding the page has been down
};

}  // namespace kavel::book
