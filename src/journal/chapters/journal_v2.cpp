/*
 * Builds a page-curl book out of chapters by copying their page templates beneath the book object,
 * two faces to a paper, and filling the elements on them from the chapter's items. ChapterPages
 * and ChapterElements hold what has been built; ReOrderChapters derives the paper list and
 * startOfChapters from them, so the maps must be filled before it runs. Turning to a page waits
 * for the opening animation: the destination is stored, and BookOpened fires the event that starts
 * the turn. Saving gathers attained keys and labels into JSON in the preferences, and loading
 * parses that text in full before it replaces the pages.
 */
#include "journal/chapters/journal_v2.h"

#include <algorithm>
#include <climits>

#include "engine/book/auto_flipper.h"
#include "engine/data/json.h"
#include "engine/data/prefs.h"
#include "engine/debug/debug_panel.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "journal/chapters/photo_album_page.h"

namespace kavel {

namespace {
// One unreadable record is kept at a time: a later one overwrites it.
constexpr std::string_view kDamagedKey = "JournalJson.damaged";
constexpr const char* kOpenedFlag = "BookOpened";

// INT_MAX asks for the last place among the siblings, however many there are.
void ToFront(Object* o) {
  if (o) o->SetSiblingIndex(INT_MAX);
}

/// Gone from sight at once, freed at the end of the frame (a page may be what called us).
void Discard(Object* o) {
  // EmptyBook can reach the same page twice, through the papers and through ChapterPages, so an
  // object already destroyed is passed over like a missing one.
  if (!o || o->IsDestroyed()) return;
  o->SetActive(false);
  Object::Destroy(o);
}

// Takes the first flipper among the book's components, or null when it has none; callers check for
// that before turning.
book::AutoFlipper* FlipperOf(book::PageCurlBook& b) {
  for (Component* c : b.object().Components())
    if (auto* f = dynamic_cast<book::AutoFlipper*>(c)) return f;
  return nullptr;
}

// The first item wins when two share a key. The pointer leads into chapter.pageItems, so it must
// not be kept across a change to that list.
const PageItemBase* ItemOf(const ChapterDefinitionSO& chapter, std::string_view key) {
  for (const PageItemBase& item : chapter.pageItems)
    if (item.key == key) return &item;
  return nullptr;
}

using json::Value;

// With `nulls` set, ["Bubbles", null] gives a string and an empty optional; without it the null
// makes the call fail. On failure `out` may already hold the entries before the bad one, so the
// callers give up the whole record.
bool StringList(const Value& v, bool nulls, std::vector<std::optional<std::string>>& out) {
  if (!v.Is(Value::Kind::Array)) return false;
  for (const Value& item : v.items) {
    if (item.Is(Value::Kind::String))
      out.emplace_back(item.text);
    else if (nulls && item.Is(Value::Kind::Null))
      out.emplace_back(std::nullopt);
    else
      return false;
  }
  return true;
}
}  // namespace

// ---- the saved record ----

std::string JournalV2::SavedVersion::ToJson() const {
  Value states = Value::Object(), labels = Value::Object();
  for (const auto& [chapter, keys] : ElementStates) {
    // A chapter with nothing attained still gets an empty list, because Rebuild takes a name in
    // ElementStates to mean that the chapter is in the book.
    Value list = Value::Array();
    for (const std::string& k : keys) list.items.push_back(Value::String(k));
    states.members.emplace_back(chapter, std::move(list));
  }
  for (const auto& [chapter, names] : OverRiddenLabels) {
    Value list = Value::Array();
    // A missing label is written as a null instead of being left out, so that label i still
    // belongs to key i.
    for (const auto& n : names) list.items.push_back(n ? Value::String(*n) : Value());
    labels.members.emplace_back(chapter, std::move(list));
  }
  Value root = Value::Object();
  root.members.emplace_back("ElementStates", std::move(states));
  root.members.emplace_back("OverRiddenLabels", std::move(labels));
  return json::Write(root);
}

std::optional<JournalV2::SavedVersion> JournalV2::SavedVersion::FromJson(std::string_view text,
                                                                         std::string* error) {
  // Lets each check below report its reason and return nothing in one statement; `error` may be
  // null.
  auto fail = [&](std::string why) -> std::optional<SavedVersion> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string parseError;
  std::optional<Value> root = json::Parse(text, &parseError);
  if (!root) return fail(parseError);
  if (!root->Is(Value::Kind::Object)) return fail("it is not a JSON object");
  const Value* states = root->Find("ElementStates");
  if (!states || !states->Is(Value::Kind::Object)) return fail("it has no \"ElementStates\" object");
  SavedVersion out;
  for (const auto& [chapter, list] : states->members) {
    std::vector<std::optional<std::string>> keys;
    if (!StringList(list, false, keys))
      return fail("\"ElementStates\" of \"" + chapter + "\" is not a list of keys");
    auto& entry = out.ElementStates.emplace_back(chapter, std::vector<std::string>{});
    // Each optional holds a string here, since StringList was told to refuse nulls.
    for (auto& k : keys) entry.second.push_back(*k);
  }
  // Labels are optional: without them OverRiddenLabels stays empty, and Rebuild falls back on the
  // labels of the chapter's items.
  if (const Value* labels = root->Find("OverRiddenLabels")) {
    if (!labels->Is(Value::Kind::Object)) return fail("\"OverRiddenLabels\" is not an object");
    for (const auto& [chapter, list] : labels->members) {
      std::vector<std::optional<std::string>> names;
      if (!StringList(list, true, names))
        return fail("\"OverRiddenLabels\" of \"" + chapter + "\" is not a list of labels");
      out.OverRiddenLabels.emplace_back(chapter, std::move(names));
    }
  }
  return out;
}

// ---- lifetime ----

void JournalV2::OnEnable() {
  // Three cases: another journal holds the instance and this object goes; this one holds it
  // already and was merely enabled again; or nobody does, and this one claims it and builds its
  // book.
  JournalV2* current = instance->get();
  if (current && current != this) {
    log::Warning("{}: there is a chapter journal already ({}); this one goes", Path(), current->Path());
    Object::Destroy(&object());
    return;
  }
  if (current) return;
  *instance = Ref<JournalV2>(this);
  InitializeBook();
}

void JournalV2::OnDestroy() {
  // A duplicate that OnEnable destroyed comes through here too, and must not clear the reference
  // to the journal that stays.
  if (instance->get() == this) instance->Reset();
}

void JournalV2::Update() {
  if (debug::KeyReleased("O")) OpenBook();
}

// ---- building the book ----

void JournalV2::InitializeBook() {
  if (initilized) return;
  if (!myBook) {
    log::Error("{}: the chapter journal has no book", Path());
    return;
  }
  data::Prefs& prefs = data::Prefs::Shared();
  if (prefs.HasKey(kPrefsKey)) {
    std::string text = prefs.GetString(kPrefsKey);
    std::string why;
    // This parse only tests the text; LoadJournal parses it again to build from it. An empty
    // record is not damaged: it builds nothing, and the code further down makes a new book.
    if (!text.empty() && !SavedVersion::FromJson(text, &why)) {
      // A record that cannot be read is kept aside, and the player starts a new book.
      prefs.SetString(kDamagedKey, text);
      // Removed only after the copy is stored, so the text is under one key or the other
      // throughout.
      prefs.DeleteKey(kPrefsKey);
      log::Error(
          "The saved chapter journal \"{}\" cannot be read ({}); it is kept as \"{}\" and a new book is made",
          kPrefsKey, why, kDamagedKey);
    } else {
      // LoadJournal returns no result. Rebuild sets initilized when it succeeds, and that is what
      // the next check reads.
      LoadJournal("");
    }
  }
  if (initilized) return;  // built from the record
  // Papers the book came with are discarded, so that only chapters and the closing paper fill it.
  EmptyBook();
  for (const ChapterRef& c : chapters)
    if (c && c->AlwaysPresent) AddChapter(c);
  ReOrderChapters();
  HideZoomPanel();
  initilized = true;
}

// The copy becomes a child of the book object. Null means either that no template was named, which
// passes quietly, or that it did not load, which is logged; the callers carry on with a missing
// face.
Object* JournalV2::CopyPage(const TemplateRef& page) {
  if (!page) return nullptr;
  std::shared_ptr<Template> t = page.LoadNow();
  if (!t) {
    log::Error("{}: no page template \"{}\"", Path(), page.Key());
    return nullptr;
  }
  return t->Instantiate(&myBook->object());
}

book::Paper JournalV2::AddPaper(const PaperTemplate& myPage, const std::string& section) {
  book::Paper paper;
  paper.Front = CopyPage(myPage.Front);
  paper.Back = CopyPage(myPage.Back);
  paper.Section = section;
  myBook->papers.push_back(paper);
  // Provisional: this counts the paper just added as one that turns. ReOrderChapters later
  // replaces the list, and FixFinalPage sets the limit anew.
  myBook->lastFlippablePaper = static_cast<int>(myBook->papers.size()) - 1;
  myBook->RefreshPages();
  return paper;
}

void JournalV2::EmptyBook() {
  for (book::Paper& p : myBook->papers) {
    Discard(p.Front.get());
    Discard(p.Back.get());
  }
  if (_myLastPage) {
    Discard(_myLastPage->Front.get());
    Discard(_myLastPage->Back.get());
  }
  // While this is empty, the next FixFinalPage makes new closing faces instead of putting the
  // discarded ones back.
  _myLastPage.reset();
  // Pages of chapters kept out of the paper list go too.
  for (auto& [chapter, pages] : ChapterPages)
    for (Ref<Object>& p : pages) Discard(p.get());
  myBook->papers.clear();
}

void JournalV2::AddChapter(const ChapterRef& chapter) {
  std::vector<Ref<Object>> pages;
  std::vector<Ref<PageElement>> elements;
  for (const PaperTemplate& t : chapter->PageList) {
    book::Paper paper = AddPaper(t, chapter->_chapterName);
    // Front before back, then slot by slot: this order gives each element its index, and
    // SetChapterElements pairs element i with item i.
    for (const Ref<Object>& face : {paper.Front, paper.Back}) {
      if (!face) continue;
      if (auto* album = face->GetComponent<PhotoAlbumPage>())
        for (const Ref<PageElement>& slot : album->PageElementSlots) elements.push_back(slot);
    }
    // A missing face is pushed as well, since ReOrderChapters reads index 2k as a front and 2k + 1
    // as a back.
    pages.push_back(paper.Front);
    pages.push_back(paper.Back);
  }
  // Both maps are filled first because SetChapterElements looks the elements up in
  // ChapterElements.
  ChapterPages[chapter] = std::move(pages);
  ChapterElements[chapter] = std::move(elements);
  SetChapterElements(chapter, chapter->pageItems);
}

void JournalV2::InsertChapter(ChapterRef myChapter) {
  if (!myChapter) {
    log::Warning("{}: InsertChapter was given no chapter", Path());
    return;
  }
  if (!myBook) return;
  // Inserting a chapter again must not copy its pages twice or put its attained elements back to
  // their defaults.
  if (ChapterElements.Has(myChapter)) return;
  std::vector<Ref<PageElement>> elements;
  std::vector<Ref<Object>> pages;
  for (const PaperTemplate& t : myChapter->PageList) {
    for (const TemplateRef* face : {&t.Front, &t.Back}) {
      Object* copy = CopyPage(*face);
      pages.push_back(Ref<Object>(copy));  // kept even when missing, so that faces stay in pairs
      if (!copy) continue;
      copy->SetSiblingIndex(0);  // beneath what shows
      for (PageElement* e : copy->GetComponentsInChildren<PageElement>())
        elements.push_back(Ref<PageElement>(e));
    }
  }
  ChapterElements[myChapter] = std::move(elements);
  ChapterPages[myChapter] = std::move(pages);
  // This also sets the book back to paper 0, so a chapter inserted while the player is reading
  // returns the book to its start.
  ReOrderChapters();
  SetChapterElements(myChapter, myChapter->pageItems);
}

// Rebuilds the paper list in the order of `chapters`, whatever order they were added in. If A has
// two papers, B is not in the book and C has one, A starts at 0 and C at 2; the closing paper
// makes four, and lastFlippablePaper becomes 4 - 2 = 2.
void JournalV2::ReOrderChapters() {
  if (!myBook) return;
  startOfChapters.clear();
  std::vector<book::Paper> papers;
  for (const ChapterRef& c : chapters) {
    std::vector<Ref<Object>>* pages = ChapterPages.Find(c);
    if (!c || !pages || pages->empty()) continue;
    startOfChapters[c->AssetName()] = static_cast<int>(papers.size());
    // Four pages give k = 0 and 1, thus two papers; the bound keeps the back's index 2k + 1 inside
    // the list.
    for (size_t k = 0; 2 * k + 1 < pages->size(); ++k) {
      book::Paper p;
      p.Front = (*pages)[2 * k];
      p.Back = (*pages)[2 * k + 1];
      p.Section = c->_chapterName;
      papers.push_back(p);
    }
  }
  // A chapter that the book does not list stays out of it: its pages would otherwise lie, never hidden,
  // over the book.
  for (auto& [c, pages] : ChapterPages) {
    if (std::any_of(chapters.begin(), chapters.end(),
                    [&](const ChapterRef& listed) { return ChapterMap<int>::Same(listed, c); }))
      continue;
    for (Ref<Object>& p : pages)
      if (p && p->ActiveSelf()) p->SetActive(false);
  }
  myBook->papers = std::move(papers);
  myBook->currentPaper = 0;
  // Runs after the new list is in place, because it appends to myBook->papers, and before
  // Initialise, so that the book starts with the final list and limit.
  FixFinalPage(false);
  EnableShadows();
  myBook->Initialise();
}

void JournalV2::FixFinalPage(bool forceNew) {
  std::vector<book::Paper>& papers = myBook->papers;
  // The closing faces are made once and then reused, so reordering does not leave another pair of
  // copies beneath the book each time.
  if (!_myLastPage || forceNew) {
    book::Paper last;
    if (!lastPagePf) log::Warning("{}: no template for the closing paper", Path());
    Object* front = CopyPage(lastPagePf);
    Object* back = CopyPage(lastPagePf);
    if (front) front->SetName("LASTPAGE_F");
    if (back) back->SetName("LASTPAGE_B");
    last.Front = front;
    last.Back = back;
    papers.push_back(last);
    _myLastPage = last;
  } else {
    const book::Paper& last = *_myLastPage;
    // Taken out before it is appended, so that a list which already holds the closing paper does
    // not end up with it twice.
    std::erase_if(papers, [&](const book::Paper& p) { return p.Front == last.Front && p.Back == last.Back; });
    papers.push_back(last);
  }
  // The closing paper itself is never turned.
  myBook->lastFlippablePaper = static_cast<int>(papers.size()) - 2;
  myBook->RefreshPages();
}

void JournalV2::EnableShadows() {
  for (Ref<Object>& s : myBook->pageShadows)
    if (s)
      if (auto* image = s->GetComponent<ui::Image>()) image->SetEnabled(true);
}

void JournalV2::HideZoomPanel() {
  if (zoomPanel) zoomPanel->SetActive(false);
}

// ---- elements ----

void JournalV2::DefaultChapter(ChapterRef chapterToPopulate) {
  // Puts keys, states, pictures and descriptions back to the chapter's items; MyLabel keeps its
  // value.
  if (chapterToPopulate) SetChapterElements(chapterToPopulate, chapterToPopulate->pageItems);
}

void JournalV2::SetChapterElements(ChapterRef chapter, std::vector<PageItemBase> items) {
  if (!chapter || items.empty()) return;
  std::vector<Ref<PageElement>>* elements = ChapterElements.Find(chapter);
  if (!elements) return;
  // Pairs by position and stops at the shorter list: with three elements and two items, the third
  // element stays as it is.
  for (size_t i = 0; i < elements->size() && i < items.size(); ++i) {
    auto* photo = dynamic_cast<InteractivePhoto*>((*elements)[i].get());
    // An element that is gone or is no photo is skipped but still uses up its index, so the later
    // pairs do not shift.
    if (!photo) continue;
    const PageItemBase& item = items[i];
    photo->key = item.key;
    // Listeners to a change run inside this call, when the key is already the new one but the
    // sprites and description are still the earlier ones.
    photo->SetAttained(item.attained);
    photo->AttainedSprite = item.attainedImage;
    photo->DefaultSprite = item.defaultImage;
    photo->myDescription = item.description;
    photo->UpdateUI();
  }
}

void JournalV2::ActivateChapterElement(ChapterRef elementsChapter, std::string key,
                                       std::string labelOverride) {
  if (!elementsChapter) {
    log::Warning("{}: ActivateChapterElement was given no chapter", Path());
    return;
  }
  PageElement* element = nullptr;
  if (std::vector<Ref<PageElement>>* elements = ChapterElements.Find(elementsChapter))
    for (const Ref<PageElement>& e : *elements)
      if (e && e->key == key) {
        element = e.get();
        break;
      }
  // The label given wins, then that of the first item with this key; with neither it stays empty.
  std::string label = labelOverride;
  if (label.empty())
    if (const PageItemBase* item = ItemOf(*elementsChapter, key)) label = item->label;
  if (!element) {
    log::Info("{}: chapter {} has no element \"{}\" to attain", Path(), elementsChapter->_chapterName, key);
    return;
  }
  log::Info(">> {} attained in chapter {} as \"{}\"", key, elementsChapter->_chapterName, label);
  // For an element attained before, this does nothing and no listener is told, but a photo still
  // takes the new label below.
  element->SetAttained(true);
  if (auto* photo = dynamic_cast<InteractivePhoto*>(element)) {
    photo->MyLabel = label;
    photo->UpdateUI();
  }
}

// ---- opening and turning ----

void JournalV2::OpenBook() {
  ToFront(frontCover.get());
  if (myAnimator) myAnimator->SetBool(kOpenedFlag, true);
}

void JournalV2::CloseBook() {
  if (myAnimator) myAnimator->SetBool(kOpenedFlag, false);
}

void JournalV2::OpenAndTurnToChapter(ChapterRef chapter) {
  if (!chapter) return;
  auto it = startOfChapters.find(chapter->AssetName());
  if (it == startOfChapters.end()) {
    // Not in the book (yet): the book opens where it is.
    log::Warning("{}: chapter {} is not in the book", Path(), chapter->_chapterName);
    OpenBook();
    return;
  }
  // Each paper has two pages: a chapter starting at paper 3 gives page 6, and TurnToPage gets back
  // (6 + 1) / 2 = 3.
  OpenAndTurnToPage(2 * it->second);
}

void JournalV2::OpenAndTurnToPage(int page) {
  ToFront(frontCover.get());
  destinationPage = page;
  // Removing first keeps a single registration however often a page is asked for; the latest
  // destination replaces an earlier one still waiting.
  bookHasBeenOpened.RemoveListeners(this);
  bookHasBeenOpened.AddListener(this, &JournalV2::TurnToDestination);
  // Already open, the opening animation will not report again: turn now.
  bool open = myAnimator && myAnimator->GetBool(kOpenedFlag) && opened_;
  // `open` has to be read before this call, which sets the flag. During closing the flag is false
  // while opened_ is still true, so reading it afterwards would take a closing book for an open
  // one.
  OpenBook();
  if (open) TurnToDestination();
}

void JournalV2::TurnToDestination() {
  if (destinationPage > 0) TurnToPage(destinationPage);
  // Cleared so that a later plain opening, which fires the same event, does not turn to an old
  // destination.
  destinationPage = -1;
}

void JournalV2::TurnToPage(int pageNum) {
  if (!myBook) return;
  // The book is put back to its first paper, and the flipper then turns forward from there to the
  // target.
  myBook->currentPaper = 0;
  myBook->Initialise();
  if (pageNum == 0) pageNum = currentPage;
  const int papers = static_cast<int>(myBook->papers.size());
  pageNum = std::max(pageNum, 0);
  // With five papers, page 12 becomes 9 and so paper 5; page 10 passes unchanged and also gives
  // paper 5.
  if (pageNum > 2 * papers) pageNum = 2 * papers - 1;
  int paper = (pageNum + 1) / 2;
  book::AutoFlipper* flipper = FlipperOf(*myBook);
  if (!flipper) {
    log::Warning("{}: the book has no automatic flipper to turn to paper {}", Path(), paper);
    return;
  }
  flipper->FlipToPaper(paper, kTurnSecondsPerPage, 0, false);
}

void JournalV2::BookOpened() {
  // Set before the event, so that a listener calling OpenAndTurnToPage finds the book open.
  opened_ = true;
  bookHasBeenOpened();
}

void JournalV2::BookClosedResetPaper() {
  // From here on OpenAndTurnToPage waits for the opening animation again.
  opened_ = false;
  if (!myBook) return;
  // Starting at paper 1 leaves the flipper one paper to turn back to reach 0, at the very short
  // reset time.
  myBook->currentPaper = 1;
  myBook->Initialise();
  if (book::AutoFlipper* flipper = FlipperOf(*myBook))
    flipper->FlipToPaper(0, kResetSecondsPerPage, 0, false);
}

void JournalV2::MoveFrontCoverBehind() {
  if (frontCover) frontCover->SetSiblingIndex(0);
  // The order matters when both share a parent: the spline, moved second, takes place 0 and pushes
  // the cover to 1, above it.
  if (spline) spline->SetSiblingIndex(0);
}

void JournalV2::MoveFrontCoverInfront() { ToFront(frontCover.get()); }

// ---- zoom and hint ----

void JournalV2::ZoomOnItem(std::string attainedSprite, std::string myDescription) {
  if (zoomPanel) zoomPanel->SetActive(true);
  if (zoomPanelImage) zoomPanelImage->sprite = attainedSprite;
  if (zoomPanelText) zoomPanelText->SetText(myDescription);
  if (zoomInTo) zoomInTo->SetTrigger("zoomin");
}

void JournalV2::ZoomOnItem() { ToFront(zoomPanel.get()); }

void JournalV2::ShowActivate() {
  if (activateAnimator) activateAnimator->SetBool("visible", true);
}

void JournalV2::ShowActivate(float hideAfter) {
  ShowActivate();
  // Without this an earlier timer would hide the hint too soon: two calls with 5 seconds, made 3
  // seconds apart, should hide it at 8, not at 5.
  hideActivate_.Stop();
  hideActivate_ = StartRoutine(HideActivateAfter(hideAfter));
}

Routine JournalV2::HideActivateAfter(float seconds) {
  co_await Seconds(seconds);
  HideActivate();
}

void JournalV2::HideActivate() {
  if (activateAnimator) activateAnimator->SetBool("visible", false);
}

// ---- saving ----

void JournalV2::SaveJournal() {
  SavedVersion record;
  for (auto& [chapter, elements] : ChapterElements) {
    std::vector<std::string> keys;
    std::vector<std::optional<std::string>> labels;
    for (const Ref<PageElement>& e : elements) {
      // Elements that are not attained leave no trace in the record; on loading they get the state
      // of the chapter's items.
      if (!e || !e->Attained()) continue;
      keys.push_back(e->key);
      auto* photo = dynamic_cast<InteractivePhoto*>(e.get());
      // Each key gets exactly one label entry: Fish labelled "Bubbles" and an unlabelled Yak give
      // the keys Fish, Yak and the labels "Bubbles", null.
      if (photo && !photo->MyLabel.empty())
        labels.emplace_back(photo->MyLabel);
      else
        labels.emplace_back(std::nullopt);
    }
    record.ElementStates.emplace_back(chapter->_chapterName, std::move(keys));
    record.OverRiddenLabels.emplace_back(chapter->_chapterName, std::move(labels));
  }
  MySavedVersion = record;
  data::Prefs::Shared().SetString(kPrefsKey, record.ToJson());
}

void JournalV2::LoadJournal(std::string json) {
  if (!myBook) return;
  myBook->currentPaper = 0;
  data::Prefs& prefs = data::Prefs::Shared();
  if (json.empty() && prefs.HasKey(kPrefsKey)) json = prefs.GetString(kPrefsKey);
  if (json.empty()) return;
  Rebuild(json);
}

bool JournalV2::Rebuild(std::string_view json) {
  std::string why;
  // Parsed before anything is touched, so that a bad record leaves the present pages standing.
  std::optional<SavedVersion> record = SavedVersion::FromJson(json, &why);
  if (!record) {
    log::Error("{}: the chapter journal record cannot be read ({}); the book stays as it was", Path(), why);
    return false;
  }
  // The shadows step aside while the pages go, and come back beneath the book.
  std::vector<Ref<Object>> shadows;
  for (Ref<Object>& s : myBook->pageShadows)
    if (s && s->Parent() == &myBook->object()) {
      s->SetParent(nullptr, false);
      shadows.push_back(s);
    }
  EmptyBook();
  // The maps are cleared only after EmptyBook, which walks ChapterPages to find pages that are not
  // in the paper list.
  startOfChapters.clear();
  ChapterPages.clear();
  ChapterElements.clear();

  for (const ChapterRef& c : chapters) {
    if (!c) continue;
    // The match is by _chapterName, so a chapter whose name changes no longer finds its entry in
    // earlier records. A listed chapter without an entry is left out, even one marked
    // AlwaysPresent.
    auto states = std::find_if(record->ElementStates.begin(), record->ElementStates.end(),
                               [&](const auto& s) { return s.first == c->_chapterName; });
    if (states == record->ElementStates.end()) continue;
    // Gives the elements their keys and default states first; the loop below compares those keys
    // with the saved ones.
    AddChapter(c);
    const std::vector<std::optional<std::string>>* labels = nullptr;
    for (const auto& [name, list] : record->OverRiddenLabels)
      if (name == c->_chapterName) {
        labels = &list;
        break;
      }
    size_t next = 0;  // runs over the whole chapter
    for (const std::string& savedKey : states->second) {
      for (const Ref<PageElement>& e : *ChapterElements.Find(c)) {
        if (!e || e->key != savedKey) continue;
        // A null entry is an element that was saved without a label, and stays without one; an entry
        // that a short list lacks altogether is the item's own label.
        std::string label;
        // With the keys Fish, Yak and the single label "Bubbles", Fish takes "Bubbles" and next
        // becomes 1; for Yak 1 < 1 fails, so the item's label is used.
        if (labels && next < labels->size())
          label = (*labels)[next].value_or("");
        else if (const PageItemBase* item = ItemOf(*c, savedKey))
          label = item->label;
        ++next;
        e->SetAttained(true);
        if (auto* photo = dynamic_cast<InteractivePhoto*>(e.get())) {
          photo->MyLabel = label;
          photo->UpdateUI();
        }
      }
    }
  }
  // One closing paper, as the saved book had.
  ReOrderChapters();
  for (Ref<Object>& s : shadows)
    if (s) s->SetParent(&myBook->object(), false);
  EnableShadows();
  HideZoomPanel();
  // Also stops a later InitializeBook from replacing a book that was loaded directly.
  initilized = true;
  return true;
}

void JournalV2::EraseJournal() {
  // Only the stored record goes. The book in play keeps its state, and the next SaveJournal writes
  // a record again.
  data::Prefs& prefs = data::Prefs::Shared();
  if (prefs.HasKey(kPrefsKey)) prefs.DeleteKey(kPrefsKey);
}

KAVEL_COMPONENT(JournalV2) {
  FIELD(myBook).Required();
  FIELD(lastPagePf);
  FIELD(frontCover);
  FIELD(spline);
  FIELD(myAnimator);
  FIELD(currentPage);
  FIELD(chapters);
  FIELD(bookHasBeenOpened);
  FIELD(zoomPanel);
  FIELD(zoomPanelImage);
  FIELD(zoomPanelText);
  FIELD(zoomInTo);
  FIELD(activateAnimator);
  FIELD(initilized);
  FIELD(destinationPage);
  OPERATION(InitializeBook);
  OPERATION(InsertChapter);
  OPERATION(DefaultChapter);
  OPERATION(SetChapterElements);
  OPERATION(ActivateChapterElement);
  OPERATION(OpenBook);
  OPERATION(CloseBook);
  OPERATION(OpenAndTurnToChapter);
  OPERATION(OpenAndTurnToPage);
  OPERATION(TurnToPage);
  OPERATION(BookOpened);
  OPERATION(BookClosedResetPaper);
  OPERATION(MoveFrontCoverBehind);
  OPERATION(MoveFrontCoverInfront);
  // Overloaded methods are registered with their signature, since the name alone would not say
  // which one is meant.
  OPERATION_AS(ZoomOnItem, void(std::string, std::string));
  OPERATION_AS(ZoomOnItem, void());
  OPERATION_AS(ShowActivate, void());
  OPERATION_AS(ShowActivate, void(float));
  OPERATION(HideActivate);
  OPERATION(SaveJournal);
  OPERATION(LoadJournal);
  OPERATION(EraseJournal);
}

}  // namespace kavel
