#pragma once
// A page-curl book whose papers belong to sections that the story unlocks. The story appends section
// names to the sections file in the data folder as chapters end; the book shows the papers of the
// sections listed there, and the papers of no section, in the order the book lists them.
//
//   - name: Book
//     PageCurlBook: {papers: [{Front: Cover, Back: Inside}, {Front: Garden, Back: Garden Verso,
//                    Section: Garden}, {Front: End, Back: Back Cover}]}
//     ManageEnabledPages: {_myBook: ., _hideBookOnStart: false}
//
// Two names are not story sections: "DemoMenu" and "Maintenance" show only while their switch is set,
// and the file is rewritten to say so each time the book is set up.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress/journal_files.h"
#include "engine/book/page_curl_book.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class ManageEnabledPages : public Component {
 public:
  static constexpr std::string_view kDemoMenu = "DemoMenu";
  static constexpr std::string_view kMaintenance = "Maintenance";

  Ref<book::PageCurlBook> _myBook;
  bool _hideBookOnStart = true;  ///< switch the book's object off on the first frame
  bool _showMaintenance = false;
  bool _showDemoMenu = false;

  /// The sections in use, as last read (and put in normal form); nothing before the first read. A record
  /// without a list is what an unreadable file gives before it is mended.
  std::optional<SectionsToShow> ActiveSections;
  /// The book's whole list of papers, taken the first time the book is set up. Taking it again would take
  /// the already filtered list, and the sections unlocked later could never show.
  std::vector<book::Paper> backupPapers;

  /// Hides every paper but the first, on a book cut down to the first and last paper.
  void HideAllPapers();
  /// Reads the sections file, puts it in normal form, writes it back and rebuilds the book.
  void LoadSections();
  /// Shows the papers of no section and of the sections in use, in the book's order.
  void RefreshBook();
  /// Leaves only "DemoMenu" in the file, then loads it again (which drops that too unless it is shown).
  void ClearAllSections();
  /// Deletes the animal names file.
  void ClearAnimals();
  /// Shows every section of the book, for this time only: the file is not written.
  void AddAllSectionsFromPages();
  /// The story sections in use (neither "DemoMenu" nor "Maintenance").
  int GetProperSectionsCount();
  bool IsSectionEnabled(std::string section) const;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  bool HasList() const { return ActiveSections && hasList_; }
  bool WriteSections();

  bool backupTaken_ = false;
  bool hasList_ = false;  ///< whether ActiveSections holds a list (a damaged file gives none)
};

/// Switches its own object off, and says so once through OnDisableEvent, while its section is locked.
class SectionAwareEnabler : public Component {
 public:
  /// The one among its parents when empty.
  Ref<ManageEnabledPages> MyPageManager;
  std::string OnlyEnableIfSection = "Section 1";
  EventList<> OnDisableEvent;

 protected:
  void Awake() override;
  void Update() override;
};

/// Shows one of two objects by whether any story section is unlocked, each time it is enabled.
class ActivateByBookChaptersAdded : public Component {
 public:
  Ref<Object> objectIfChaptersAdded;
  Ref<Object> objectIfNoChapters;
  Ref<ManageEnabledPages> managePages;

 protected:
  void OnEnable() override;
};

}  // namespace kavel
