#pragma once
// The journal the player opens from the corner button: a book on the interface canvas whose cover and
// page halves it turns itself, by their rotation about the vertical axis, frame by frame.
//
// Each page object has two children: the first is its right half, the second its left half. Both turn
// about the spine (their pivots there); a left half is drawn mirrored (stage data) so that it reads once
// it has turned over to the left. 0 degrees lies on the right, 180 on the left. A turning leaf is the right
// half of one page and the left half of the next; the left half of the page shown first lies on the back
// of the cover. What is drawn on top is the last sibling under the pages' common parent.
//
// Besides paging, the book offers what other parts write into it through: typing an animal's or a seed's
// name into its slot, striking seed names out, announcing a new seed with a pop-up card, adding pages at
// run time and choosing a plant from a page button. "OpenedBook" and "ClosedBook" go to `stateMachine`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/states/state_machine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "journal/book/journal_seed.h"

namespace kavel {

class JournalBook : public Component {
 public:
  /// Degrees per second of every opening, closing and page turn: a full 180 takes one second.
  static constexpr float OPEN_SPEED = 180;
  /// Seconds from opening on a name page to typing the name in.
  static constexpr double kFillInDelay = 1.2;
  /// Seconds from opening on the seed names to striking them out, and from there to closing.
  static constexpr double kStrikeDelay = 1, kAfterStrike = 2;

  Ref<ui::Image> frontCover;    ///< turns from 0 to 180 as the book opens
  Ref<ui::Image> spine;         ///< shown once the cover, or a leaf turning on, passes 90 degrees
  Ref<ui::Button> closeButton;  ///< hidden while the book opens or closes; its press is stage data
  /// The look of an empty or struck-out name slot, and what the slots' fades start from.
  std::shared_ptr<Material> disabledImageMaterial;
  std::shared_ptr<Template> journalEntryPrefab;  ///< the pop-up card for a new seed; may be empty
  std::vector<Ref<Object>> pages;                ///< first to last
  Ref<Object> animalNamesPage, seedNamesPage;    ///< the pages with the name slots; may be empty
  int currentPage = 0;                           ///< index into `pages` of the page shown
  bool openOnAwake = true;                       ///< open on the first page as soon as it is enabled
  Ref<StateMachine> stateMachine;                ///< optional: hears "OpenedBook" and "ClosedBook"

  /// Turns to the next page, if there is one and no page is turning (nor the book opening or closing, nor
  /// a name being written in or struck out).
  void NextPage();
  /// Turns to the previous page, on the same terms.
  void PreviousPage();
  /// Opens on the first page, with the close button (for animation events and event lists).
  void StartOpening() { OpenOnPage(0, true); }
  /// Opens on the last page, with the close button, unless the book is open already (for a stage that
  /// brings back a page shut too soon).
  void ReopenOnLastPage();
  void CloseBook();
  void CloseBook(const EventList<>& onComplete);
  /// Closes, then runs `onComplete` (may be empty).
  void CloseBook(std::function<void()> onComplete);
  /// Opens on the animal-names page and, 1.2 s later, types `chosenName` into the slot whose key is
  /// `animal`; `onComplete` (may be empty) runs 0.5 s after the slot has started closing the book.
  void FillInAnimalName(std::string animal, std::string chosenName, std::function<void()> onComplete);
  /// The same on the seed-names page, the seed's name being both the key and the text.
  void FillInSeedName(std::string seed, std::function<void()> onComplete);
  /// Opens on the seed names, strikes out every slot whose key is in `names`, closes, runs `onComplete`.
  void FadeOutSeedNames(std::vector<std::string> names, const EventList<>& onComplete);
  /// Announces a seed just picked up: its pop-up card, then its name typed in and its flag set.
  void ShowNewSeed(const NewSeed& seed);
  /// Appends copies of the templates as pages and opens on the first of them.
  void AddNewPages(const std::vector<std::shared_ptr<Template>>& pagePrefabs, Ref<StateMachine> machine);
  /// A page button for a plant: chooses it, and closes the book.
  void CallPlantGrowThingEvent(Ref<JournalPlant> thing);

  /// Index of `page` in `pages`, or -1.
  int PageIndexOfPage(const Object* page) const;
  /// Whether a page is turning, or the book opening or closing.
  bool IsMoving() const;

  /// An angle about the vertical axis, 0 up to 360 degrees, as an object of the book stands.
  static float AngleOf(const Object& o);
  static void SetAngle(Object& o, float degrees);

 protected:
  void OnEnable() override;

 private:
  void SetAsClosed();
  void OpenOnPage(int pageNumber, bool showCloseButton);
  /// Opens the book on the page that holds `page`, or only shows the book when it holds no such page.
  void OpenOnPageOf(Object& page);
  void FillInName(Ref<Object> page, std::string key, std::string name, std::function<void()> onComplete);

  Routine OpenBook(bool showCloseButton);
  Routine DoCloseBook(std::function<void()> onComplete);
  Routine TurnToNextPage();
  Routine TurnToPreviousPage();
  Routine FillInAnimalNameSoon(Ref<Object> parentPage, std::string animal, std::string chosenName,
                               std::function<void()> onComplete);
  Routine FadeOutAnimalNamesSoon(Ref<Object> parentPage, std::vector<std::string> names,
                                 EventList<> onComplete);

  RoutineHandle opening_, closing_, turning_;
  bool writing_ = false;  ///< a name is being written in or struck out: the pages stay where they are
};

/// Hands extra pages to the journal, when `AddPages` is called.
class JournalPageFinder : public Component {
 public:
  std::vector<std::shared_ptr<Template>> pagePrefabs;
  Ref<JournalBook> journal;        ///< empty when enabled: the game's journal is found
  Ref<StateMachine> stateMachine;  ///< optional: hears one opening and one closing of the book

  void AddPages();
  /// Opens the journal on its last page unless it is open (a page the stage added, shut too soon).
  void ReopenOnLastPage();

 protected:
  void OnEnable() override;
};

}  // namespace kavel
