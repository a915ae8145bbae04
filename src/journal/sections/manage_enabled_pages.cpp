/*
 * Filters a page-curl book down to the papers whose sections the sections file lists. On enable
 * the full paper list is copied once and the book is cut to its ends; LoadSections then reads the
 * file, puts it in normal form, writes it back and has RefreshBook rebuild the book from the copy.
 * ActiveSections and hasList_ together tell which sections are in use, and the section count and
 * lookup read them through HasList. Two smaller components act on those answers to switch objects
 * on or off.
 */
#include "journal/sections/manage_enabled_pages.h"

#include <algorithm>
#include <chrono>

#include "engine/data/data_folder.h"
#include "engine/data/json.h"
#include "engine/data/save_file.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {

void SetFaces(const book::Paper& paper, bool active) {
  if (Object* front = paper.Front.get()) front->SetActive(active);
  if (Object* back = paper.Back.get()) back->SetActive(active);
}

bool Lists(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

/// Puts a reserved name in or out of the list by its switch: out goes its first entry, in it goes last.
void Normalise(std::vector<std::string>& names, std::string_view name, bool shown) {
  auto it = std::find(names.begin(), names.end(), name);
  if (!shown && it != names.end()) names.erase(it);
  if (shown && it == names.end()) names.emplace_back(name);
}

// How a usable file turned out. Only Listed comes with names; the other two make LoadSections
// start from an empty list.
enum class Read { Listed, NoList, Empty };

/// What a sections file holds. False (the file is unusable, and is kept aside) for text that is not a
/// JSON object, or whose list is not a list of names. An object without a list is only empty.
bool ParseSections(const std::string& text, SectionsToShow& out, Read& how) {
  // Blank text counts as usable, so the file is not set aside as damaged. By the checks below, {}
  // gives NoList, as does a null SectionNames, while [] returns false.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    how = Read::Empty;
    return true;
  }
  auto v = json::Parse(text);
  if (!v || !v->Is(json::Value::Kind::Object)) return false;
  const json::Value* list = v->Find("SectionNames");
  if (!list || list->Is(json::Value::Kind::Null)) {
    how = Read::NoList;
    return true;
  }
  if (!SectionsToShow::FromJson(text, out)) return false;
  how = Read::Listed;
  return true;
}

}  // namespace

void ManageEnabledPages::OnEnable() {
  book::PageCurlBook* book = _myBook.get();
  // Without a book the sections are not loaded here either, so until something else fills
  // ActiveSections every section counts as locked.
  if (!book) {
    log::Warning("{}: no page-curl book to manage", Path());
    return;
  }
  if (!backupTaken_) {
    backupPapers = book->papers;
    backupTaken_ = true;
  }
  // Has to follow the copy above, because it replaces the book's papers with two at most.
  HideAllPapers();
  LoadSections();
}

void ManageEnabledPages::Start() {
  if (_hideBookOnStart)
    if (book::PageCurlBook* book = _myBook.get()) book->object().SetActive(false);
}

void ManageEnabledPages::HideAllPapers() {
  book::PageCurlBook* book = _myBook.get();
  if (!book) return;
  // Called before the first enable, this works from the book's own list, as there is no copy yet.
  const std::vector<book::Paper>& all = backupTaken_ ? backupPapers : book->papers;
  std::vector<book::Paper> ends;
  if (!all.empty()) ends.push_back(all.front());
  // Five papers leave the first and the fifth; a single paper is not entered twice.
  if (all.size() > 1) ends.push_back(all.back());

  book->enableShadowEffect = false;
  book->RefreshPages();
  for (const book::Paper& p : all) SetFaces(p, false);
  if (!ends.empty()) SetFaces(ends.front(), true);
  // Without a copy, "all" refers to this very list, so it must not be read after this assignment.
  book->papers = std::move(ends);
  book->currentPaper = 0;
  book->lastFlippablePaper = 0;
  book->RefreshPages();
  book->enableShadowEffect = true;
  book->Initialise();
}

void ManageEnabledPages::LoadSections() {
  auto started = std::chrono::steady_clock::now();
  log::Info("Persistent Data Path is {}", data::DataFolder::Root());

  SectionsToShow read;
  Read how = Read::Listed;
  // Missing is the starting value, so a file that does not exist, or whose path cannot be
  // resolved, leads to a new record.
  data::ReadOutcome outcome = data::ReadOutcome::Missing;
  if (data::DataFolder::Exists(SectionsToShow::kFileName)) {
    if (auto path = data::DataFolder::PathOf(SectionsToShow::kFileName))
      outcome =
          data::LoadFile(*path, [&](const std::string& text) { return ParseSections(text, read, how); });
  }
  // Assumed true, then cleared for a damaged file, a blank one or one without a list. A missing
  // file keeps it, since an empty new list is still a list.
  hasList_ = true;
  switch (outcome) {
    case data::ReadOutcome::Missing:
      log::Info("Creating new Journal Sections JSON");
      read = {};
      break;
    case data::ReadOutcome::Damaged:
      // Already moved aside, so that writing the fresh record below loses nothing.
      log::Warning("ActiveSections was null");
      read = {};
      hasList_ = false;
      break;
    case data::ReadOutcome::Ok:
      if (how == Read::Empty) log::Warning("Journal Sections JSON is null!");
      if (how != Read::Listed) hasList_ = false;
      break;
  }
  ActiveSections = std::move(read);
  // After this block a list exists whatever the file held, which the two Normalise calls and
  // RefreshBook rely on.
  if (!hasList_) {
    log::Warning("Journal Sections section names is null");
    ActiveSections->SectionNames.clear();
    hasList_ = true;
  }
  // With only _showDemoMenu set, [Garden, Maintenance] first becomes [Garden, Maintenance,
  // DemoMenu], then [Garden, DemoMenu].
  Normalise(ActiveSections->SectionNames, kDemoMenu, _showDemoMenu);
  Normalise(ActiveSections->SectionNames, kMaintenance, _showMaintenance);
  WriteSections();
  RefreshBook();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  log::Info("ManageEnabledPages.LoadSections took {0} second(s)", seconds);
}

bool ManageEnabledPages::WriteSections() {
  if (!ActiveSections) return false;
  return data::DataFolder::WriteText(SectionsToShow::kFileName, ActiveSections->ToJson());
}

void ManageEnabledPages::RefreshBook() {
  book::PageCurlBook* book = _myBook.get();
  if (!book) return;
  // Stands in when there is no list, so that only papers of no section are kept.
  static const std::vector<std::string> kNone;
  const std::vector<std::string>& names = HasList() ? ActiveSections->SectionNames : kNone;
  std::vector<book::Paper> kept;
  for (const book::Paper& p : backupPapers)
    if (p.Section.empty() || Lists(names, p.Section)) kept.push_back(p);
  // All faces go off before the kept ones go on, so an object used by both a dropped and a kept
  // paper ends up shown.
  for (const book::Paper& p : backupPapers) SetFaces(p, false);
  for (const book::Paper& p : kept) SetFaces(p, true);
  // Read before the move below empties "kept". The size is made signed before subtracting: five
  // papers give 3, and a single one gives -1 instead of wrapping round.
  book->lastFlippablePaper = static_cast<int>(kept.size()) - 2;
  book->papers = std::move(kept);
  book->RefreshPages();
  book->Initialise();
}

void ManageEnabledPages::ClearAllSections() {
  log::Info("Clearing Sections");
  ActiveSections = SectionsToShow{};
  ActiveSections->SectionNames = {std::string(kDemoMenu)};
  hasList_ = true;
  // The write comes first because LoadSections replaces ActiveSections with what the file says.
  WriteSections();
  LoadSections();
}

void ManageEnabledPages::ClearAnimals() {
  log::Info("Clearing Animals");
  if (data::DataFolder::Exists(AnimalNamePairs::kFileName))
    data::DataFolder::Delete(AnimalNamePairs::kFileName);
}

void ManageEnabledPages::AddAllSectionsFromPages() {
  log::Info("Adding section(s) from {0} paper(s)", backupPapers.size());
  if (!ActiveSections) ActiveSections = SectionsToShow{};
  hasList_ = true;
  // The list grows as the loop runs, so a section shared by several papers is added once.
  for (const book::Paper& p : backupPapers) {
    // A paper of no section always shows: "" is no name to list.
    if (p.Section.empty() || Lists(ActiveSections->SectionNames, p.Section)) continue;
    log::Info("Adding section {}", p.Section);
    ActiveSections->SectionNames.push_back(p.Section);
  }
  RefreshBook();
}

// Counts entries, not distinct names: [Garden, Garden, DemoMenu] gives 2.
int ManageEnabledPages::GetProperSectionsCount() {
  if (!HasList()) return 0;
  int count = 0;
  for (const std::string& name : ActiveSections->SectionNames) {
    if (name == kMaintenance || name == kDemoMenu) continue;
    log::Info("Counting initial book section {}", name);
    ++count;
  }
  log::Info("Counted {0} initial book section(s)", count);
  return count;
}

bool ManageEnabledPages::IsSectionEnabled(std::string section) const {
  return HasList() && Lists(ActiveSections->SectionNames, section);
}

// ---- SectionAwareEnabler ----

void SectionAwareEnabler::Awake() {
  // A manager set in the data wins over one found among the parents.
  if (MyPageManager) return;
  if (auto* found = object().GetComponentInParent<ManageEnabledPages>(true)) {
    MyPageManager = Ref<ManageEnabledPages>(found);
    return;
  }
  log::Error("No ManageEnabledPages found in the scene.Disabling this gameobject: {}", object().Name());
  SetEnabled(false);
}

void SectionAwareEnabler::Update() {
  ManageEnabledPages* manager = MyPageManager.get();
  // With no manager there is nothing to ask: the object stays as the stage left it.
  if (!manager || manager->IsSectionEnabled(OnlyEnableIfSection)) return;
  // The object is already off when the listeners run. A later switch-on makes Update ask again.
  object().SetActive(false);
  OnDisableEvent();
}

// ---- ActivateByBookChaptersAdded ----

void ActivateByBookChaptersAdded::OnEnable() {
  // The count is taken only at this moment, so the manager must have loaded its sections before;
  // without a manager it is 0 and the "no chapters" object shows.
  ManageEnabledPages* manager = managePages.get();
  bool added = (manager ? manager->GetProperSectionsCount() : 0) > 0;
  if (Object* o = objectIfChaptersAdded.get()) o->SetActive(added);
  if (Object* o = objectIfNoChapters.get()) o->SetActive(!added);
}

KAVEL_COMPONENT(ManageEnabledPages) {
  FIELD(_myBook);
  FIELD(_hideBookOnStart);
  FIELD(_showMaintenance);
  FIELD(_showDemoMenu);
  OPERATION(HideAllPapers);
  OPERATION(LoadSections);
  OPERATION(RefreshBook);
  OPERATION(ClearAllSections);
  OPERATION(ClearAnimals);
  OPERATION(AddAllSectionsFromPages);
  OPERATION(GetProperSectionsCount);
  OPERATION(IsSectionEnabled);
}

KAVEL_COMPONENT(SectionAwareEnabler) {
  FIELD(MyPageManager);
  FIELD(OnlyEnableIfSection);
  FIELD(OnDisableEvent);
}

KAVEL_COMPONENT(ActivateByBookChaptersAdded) {
  FIELD(objectIfChaptersAdded);
  FIELD(objectIfNoChapters);
  FIELD(managePages);
}

}  // namespace kavel
