#include "journal/book/journal_book.h"

#include <cmath>

#include "core/progress/journal_files.h"
#include "core/progress/status_monitor.h"
#include "engine/data/inactive_copy.h"
#include "engine/scene/app.h"
#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "journal/book/journal_entry.h"
#include "journal/book/journal_name_slot.h"

namespace kavel {

namespace {
constexpr float kHalfway = 90, kOpen = 180;

void MakeLast(Object& o) {
  if (Object* parent = o.Parent()) o.SetSiblingIndex(static_cast<int>(parent->Children().size()) - 1);
}
void Show(Object* o, bool shown) {
  if (o) o->SetActive(shown);
}
template <class T>
Object* ObjectOf(const Ref<T>& r) {
  T* t = r.get();
  return t ? &t->object() : nullptr;
}
// A page's halves: the first child is its right half, the second its left.
Object& RightHalf(Object& page) { return *At(page.Children(), 0); }
Object& LeftHalf(Object& page) { return *At(page.Children(), 1); }
Object& PageAt(std::vector<Ref<Object>>& pages, int index) {
  Ref<Object>& r = At(pages, index);
  if (!r) throw DeadReference(fmt::format("page {} of the journal is gone", index));
  return *r;
}
}  // namespace

float JournalBook::AngleOf(const Object& o) {
  // Read from where the rotation takes the x axis, not from Euler angles: a half turned over by 180 degrees
  // about y may come back from an Euler decomposition as 180 about x and z.
  glm::vec3 x = o.transform().localRotation() * glm::vec3(1, 0, 0);
  float degrees = std::atan2(-x.z, x.x) * 180.f / 3.14159265358979f;
  if (degrees < 0) degrees += 360;
  if (degrees >= 359.999f) degrees = 0;
  return degrees;
}

void JournalBook::SetAngle(Object& o, float degrees) {
  o.transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

bool JournalBook::IsMoving() const {
  return static_cast<bool>(turning_) || static_cast<bool>(opening_) || static_cast<bool>(closing_);
}

int JournalBook::PageIndexOfPage(const Object* page) const {
  if (!page) return -1;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].get() == page) return static_cast<int>(i);
  return -1;
}

// ---- opening and closing ----

void JournalBook::OnEnable() {
  writing_ = false;
  SetAsClosed();
  if (openOnAwake) {
    currentPage = 0;
    opening_ = StartRoutine(OpenBook(true));
  }
}

void JournalBook::SetAsClosed() {
  Show(ObjectOf(spine), false);
  if (Object* cover = ObjectOf(frontCover)) {
    MakeLast(*cover);
    SetAngle(*cover, 0);
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    Object* page = pages[i].get();
    if (!page) continue;
    if (page->Children().size() > 1) SetAngle(LeftHalf(*page), 0);
    if (i > 0) page->SetActive(false);
  }
  currentPage = 0;
}

void JournalBook::OpenOnPage(int pageNumber, bool showCloseButton) {
  bool kept = openOnAwake;
  openOnAwake = false;
  object().SetActive(true);
  currentPage = pageNumber;
  openOnAwake = kept;
  opening_ = StartRoutine(OpenBook(showCloseButton));
}

void JournalBook::ReopenOnLastPage() {
  if (object().ActiveInHierarchy() || pages.empty()) return;
  OpenOnPage(static_cast<int>(pages.size()) - 1, true);
}

Routine JournalBook::OpenBook(bool showCloseButton) {
  if (StateMachine* m = stateMachine.get()) m->TriggerByLabel("OpenedBook");
  float angle = 0;
  Show(ObjectOf(closeButton), false);
  Object* cover = ObjectOf(frontCover);
  if (cover) SetAngle(*cover, angle);
  Show(ObjectOf(spine), false);
  if (cover) MakeLast(*cover);

  Ref<Object> page(&PageAt(pages, currentPage));
  page->SetActive(true);
  SetAngle(RightHalf(*page), 0);
  Ref<Object> turning(&LeftHalf(*page));
  while (angle < kOpen) {
    angle = std::min(kOpen, angle + OPEN_SPEED * clock::DeltaTime());
    if (angle >= kHalfway) {
      if (Object* s = ObjectOf(spine)) {
        s->SetActive(true);
        MakeLast(*s);
      }
      if (page) MakeLast(*page);
    }
    if ((cover = ObjectOf(frontCover))) SetAngle(*cover, angle);
    if (turning) SetAngle(*turning, angle);
    co_await NextFrame();
  }
  if (showCloseButton) Show(ObjectOf(closeButton), true);
}

void JournalBook::CloseBook() { CloseBook(std::function<void()>()); }

void JournalBook::CloseBook(const EventList<>& onComplete) {
  // The list's bound calls are kept: the caller's list may be gone by the time the book has closed.
  EventList<> kept = onComplete;
  CloseBook(std::function<void()>([kept] { kept.Invoke(); }));
}

void JournalBook::CloseBook(std::function<void()> onComplete) {
  closing_ = StartRoutine(DoCloseBook(std::move(onComplete)));
}

Routine JournalBook::DoCloseBook(std::function<void()> onComplete) {
  Show(ObjectOf(closeButton), false);
  Ref<Object> page(&PageAt(pages, currentPage));
  Ref<Object> left(&LeftHalf(*page));
  float angle = AngleOf(*left);
  if (Object* cover = ObjectOf(frontCover)) SetAngle(*cover, angle);
  while (angle > 0) {
    angle = std::max(0.f, angle - OPEN_SPEED * clock::DeltaTime());
    if (angle < kHalfway) {
      Show(ObjectOf(spine), false);
      if (Object* cover = ObjectOf(frontCover)) MakeLast(*cover);
    }
    if (Object* cover = ObjectOf(frontCover)) SetAngle(*cover, angle);
    if (left) SetAngle(*left, angle);
    co_await NextFrame();
  }
  if (currentPage != 0) {
    if (page) page->SetActive(false);
    PageAt(pages, 0).SetActive(true);
    currentPage = 0;
  }
  // The book's own object goes inactive here; the routine runs on to its next wait, so the rest follows.
  object().SetActive(false);
  writing_ = false;
  if (onComplete) onComplete();
  if (StateMachine* m = stateMachine.get()) {
    m->TriggerByLabel("ClosedBook");
    // A machine hears one opening and one closing; the next opening is somebody else's.
    stateMachine = Ref<StateMachine>();
  }
}

// ---- turning ----

void JournalBook::NextPage() {
  // One turn at a time: a second tap while a leaf is moving (or the cover) would turn from a page that is
  // not yet the current one, and could carry currentPage past the last page.
  if (IsMoving() || writing_) return;
  if (currentPage + 1 < static_cast<int>(pages.size())) turning_ = StartRoutine(TurnToNextPage());
}

void JournalBook::PreviousPage() {
  if (IsMoving() || writing_) return;
  if (currentPage > 0) turning_ = StartRoutine(TurnToPreviousPage());
}

Routine JournalBook::TurnToNextPage() {
  float angle = 0;
  Ref<Object> current(&PageAt(pages, currentPage));
  Ref<Object> next(&PageAt(pages, currentPage + 1));
  Ref<Object> right(&RightHalf(*current));
  Ref<Object> nextLeft(&LeftHalf(*next));
  SetAngle(*nextLeft, 0);
  MakeLast(*current);
  next->SetActive(true);
  while (angle < kOpen) {
    angle = std::min(kOpen, angle + OPEN_SPEED * clock::DeltaTime());
    if (angle >= kHalfway) {
      if (Object* s = ObjectOf(spine)) {
        s->SetActive(true);
        MakeLast(*s);
      }
      if (next) MakeLast(*next);
    }
    if (right) SetAngle(*right, angle);
    if (nextLeft) SetAngle(*nextLeft, angle);
    co_await NextFrame();
  }
  if (current) current->SetActive(false);
  ++currentPage;
}

Routine JournalBook::TurnToPreviousPage() {
  Ref<Object> current(&PageAt(pages, currentPage));
  Ref<Object> previous(&PageAt(pages, currentPage - 1));
  Ref<Object> left(&LeftHalf(*current));
  Ref<Object> previousRight(&RightHalf(*previous));
  float angle = AngleOf(*left);
  SetAngle(*left, angle);
  MakeLast(*current);
  previous->SetActive(true);
  while (angle > 0) {
    angle = std::max(0.f, angle - OPEN_SPEED * clock::DeltaTime());
    if (angle < kHalfway && previous) MakeLast(*previous);
    if (left) SetAngle(*left, angle);
    if (previousRight) SetAngle(*previousRight, angle);
    co_await NextFrame();
  }
  if (current) current->SetActive(false);
  --currentPage;
}

// ---- writing into the book ----

void JournalBook::FillInAnimalName(std::string animal, std::string chosenName,
                                   std::function<void()> onComplete) {
  FillInName(animalNamesPage, std::move(animal), std::move(chosenName), std::move(onComplete));
}

void JournalBook::FillInSeedName(std::string seed, std::function<void()> onComplete) {
  std::string name = seed;
  FillInName(seedNamesPage, std::move(seed), std::move(name), std::move(onComplete));
}

void JournalBook::OpenOnPageOf(Object& page) {
  if (int index = PageIndexOfPage(&page); index >= 0) {
    OpenOnPage(index, false);
  } else {
    object().SetActive(true);
  }
}

void JournalBook::FillInName(Ref<Object> page, std::string key, std::string name,
                             std::function<void()> onComplete) {
  if (!page) return;
  OpenOnPageOf(*page);
  // The name goes onto this page: a turn now would take the slot away, and with it the closing that it
  // runs when it is done, leaving the book open with no way out.
  writing_ = true;
  StartRoutine(FillInAnimalNameSoon(page, std::move(key), std::move(name), std::move(onComplete)));
}

Routine JournalBook::FillInAnimalNameSoon(Ref<Object> parentPage, std::string animal, std::string chosenName,
                                          std::function<void()> onComplete) {
  co_await Seconds(kFillInDelay);
  if (!parentPage) co_return;
  for (JournalAnimalName* slot : parentPage->GetComponentsInChildren<JournalAnimalName>(false)) {
    if (slot->animal != animal) continue;
    slot->StartRoutine(slot->FadeInName(chosenName, onComplete));
    co_return;
  }
  log::Warning("No animal name slot found for {}", animal);
  // Nothing will close the book: let the reader turn its pages and close it.
  writing_ = false;
  if (Object* close = ObjectOf(closeButton)) close->SetActive(true);
}

void JournalBook::FadeOutSeedNames(std::vector<std::string> names, const EventList<>& onComplete) {
  Ref<Object> page = seedNamesPage;
  if (!page) return;
  OpenOnPageOf(*page);
  writing_ = true;
  StartRoutine(FadeOutAnimalNamesSoon(page, std::move(names), onComplete));
}

Routine JournalBook::FadeOutAnimalNamesSoon(Ref<Object> parentPage, std::vector<std::string> names,
                                            EventList<> onComplete) {
  co_await Seconds(kStrikeDelay);
  if (parentPage) {
    for (JournalAnimalName* slot : parentPage->GetComponentsInChildren<JournalAnimalName>(false))
      if (std::find(names.begin(), names.end(), slot->animal) != names.end()) slot->FadeOut();
  }
  co_await Seconds(kAfterStrike);
  CloseBook(onComplete);
}

void JournalBook::ShowNewSeed(const NewSeed& seed) {
  if (!journalEntryPrefab) {
    seed.onCollect.Invoke();
    return;
  }
  Object* copy = InstantiateInactive(*journalEntryPrefab, nullptr);
  JournalEntry* entry = copy ? copy->GetComponentInChildren<JournalEntry>(true) : nullptr;
  if (!entry) {
    log::Error("The journal's entry template {} has no JournalEntry", journalEntryPrefab->Key());
    if (copy) Object::Destroy(copy);
    seed.onCollect.Invoke();
    return;
  }
  if (ui::Text* t = entry->heading.get()) t->SetText("You found a new seed!");
  if (ui::Text* t = entry->caption.get()) t->SetText(seed.seedName);
  if (ui::Image* i = entry->image.get()) i->sprite = seed.sprite;
  entry->onComplete = EventList<>();
  // The listener holds its own copy of the seed: the seed's object is gone by the time the card lands.
  Ref<JournalBook> book(this);
  NewSeed kept = seed;
  entry->onComplete.AddListener(entry, [book, kept] {
    JournalBook* self = book.get();
    if (!self) return;
    std::function<void()> done;
    if (!kept.onCollect.Empty()) {
      EventList<> list = kept.onCollect;
      done = [list] { list.Invoke(); };
    }
    self->FillInSeedName(kept.seedName, done);
    // Found (again, after a new beginning, say): the name is in the journal and not struck out.
    StatusMonitor::Instance().Set(SeedsFound::NameFlag(kept.seedName), FlagValue(kept.seedName));
    StatusMonitor::Instance().Set(SeedsFound::StruckFlag(kept.seedName), false);
    SeedsFound::RecordFound(kept.seedName);
  });
  entry->playSuccessSound = true;
  copy->SetActive(true);
}

// ---- pages added at run time ----

void JournalBook::AddNewPages(const std::vector<std::shared_ptr<Template>>& pagePrefabs,
                              Ref<StateMachine> machine) {
  log::Info("State machine on open is {}", machine ? machine->Path() : std::string());
  int oldCount = static_cast<int>(pages.size());
  Object& first = PageAt(pages, 0);
  int lastIndex = PageAt(pages, oldCount - 1).SiblingIndex();
  std::vector<Ref<Object>> added = pages;
  for (size_t j = 0; j < pagePrefabs.size(); ++j) {
    if (!pagePrefabs[j]) continue;
    Object* copy = InstantiateInactive(*pagePrefabs[j], first.Parent());
    copy->SetSiblingIndex(lastIndex + static_cast<int>(j) + 1);
    added.emplace_back(copy);
  }
  pages = std::move(added);
  stateMachine = machine;
  OpenOnPage(oldCount, true);
}

void JournalBook::CallPlantGrowThingEvent(Ref<JournalPlant> thing) {
  if (JournalPlant* plant = thing.get()) plant->TriggerFromJournalButton();
  CloseBook();
}

void JournalPageFinder::OnEnable() {
  // A stage cannot name the game's journal by path: left empty, it is the game's (shut, so inactive).
  if (!journal) journal = App::Current().FindObjectOfType<JournalBook>(true);
}

void JournalPageFinder::AddPages() {
  if (pagePrefabs.empty() || !journal) return;
  journal->AddNewPages(pagePrefabs, stateMachine);
}

void JournalPageFinder::ReopenOnLastPage() {
  if (JournalBook* book = journal.get()) book->ReopenOnLastPage();
}

namespace {
// The filling-in from stage data (a demo, a story's own event), without a completion action.
void FillInAnimalNameFromData(JournalBook& book, std::string animal, std::string chosenName) {
  book.FillInAnimalName(std::move(animal), std::move(chosenName), {});
}
void FillInSeedNameFromData(JournalBook& book, std::string seed) { book.FillInSeedName(std::move(seed), {}); }
}  // namespace

KAVEL_COMPONENT(JournalBook) {
  FIELD(frontCover);
  FIELD(spine);
  FIELD(closeButton);
  FIELD(disabledImageMaterial);
  FIELD(journalEntryPrefab);
  FIELD(pages);
  FIELD(animalNamesPage);
  FIELD(seedNamesPage);
  FIELD(currentPage);
  FIELD(openOnAwake);
  FIELD(stateMachine);
  OPERATION(NextPage);
  OPERATION(PreviousPage);
  OPERATION_AS(CloseBook, void());
  OPERATION(StartOpening);
  OPERATION(CallPlantGrowThingEvent);
  type.Operation("FillInAnimalName", &FillInAnimalNameFromData);
  type.Operation("FillInSeedName", &FillInSeedNameFromData);
}

KAVEL_COMPONENT(JournalPageFinder) {
  FIELD(pagePrefabs);
  FIELD(journal);
  FIELD(stateMachine);
  OPERATION(AddPages);
  OPERATION(ReopenOnLastPage);
}

}  // namespace kavel
