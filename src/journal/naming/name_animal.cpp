/*
 * Runs a round in which words float up one by one and those the player takes are built into an
 * animal's name. OnEnable loads the word list and starts the Suggest routine, which calls
 * NextWord; a touch leads to SelectWord, and the chips lead to TapSelectedWord or
 * RemoveSelectedWord. Changes to the selection end in BuildNameFromSelected, which redraws the bar
 * from selectedElements and joins the name into nameSoFar. The order of selectedElements decides
 * which word is pushed out next, not the order of words in the name. ConfirmChoice hands the name
 * on and switches the object off.
 */
#include "journal/naming/name_animal.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "core/actors/entity.h"
#include "core/progress/journal_files.h"
#include "core/progress/persistent_state_machine.h"
#include "core/progress/status_monitor.h"
#include "core/stage/stage_controller.h"
#include "engine/camera/camera.h"
#include "engine/data/inactive_copy.h"
#include "engine/debug/analytics.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/localisation.h"
#include "engine/touch/select_by_finger.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "journal/book/journal_book.h"
#include "journal/book/journal_entry.h"
#include "journal/words/suggestion_pool.h"

namespace kavel {

namespace {

// Indexed by wordType, so the order here must match the WordType enum.
constexpr const char* kTypeWords[] = {"Adjective", "Noun", "Verb", "Name"};
// How a lookup without a translation begins; compared as a prefix, so whatever follows it does not
// matter.
constexpr std::string_view kMissing = "No translation found for";

// For example, animal "Yak", type "Noun" and number 1 give "Yak_Noun_1".
std::string Key(const std::string& animal, std::string_view type, int n) {
  return fmt::format("{}_{}_{}", animal, type, n);
}

// Lower case for the letters our tables use: ASCII and the accented Latin letters of U+00C0..U+00DE.
// Multi-byte sequences outside that range pass through whole.
std::string Lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Works byte by byte on UTF-8: É is C3 89 and becomes C3 89+20 = C3 A9, which is é. A lone C3 at
  // the end of the string has no second byte to read and falls to the last branch, which copies it
  // unchanged.
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      unsigned char next = static_cast<unsigned char>(s[i + 1]);
      // U+00C0..U+00DE is C3 80..C3 9E; U+00D7 (the multiplication sign, C3 97) has no lower case.
      if (next >= 0x80 && next <= 0x9E && next != 0x97) next += 0x20;
      out += static_cast<char>(c);
      out += static_cast<char>(next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Destroys every chip of the bar. They are hidden at once as well: destruction waits for the end of the
// frame, and a bar shown again in this frame would draw the old name once.
void ClearChips(Object& bar) {
  // Walks a copy of the child list, so that changes to the bar's own list while chips are put away
  // cannot upset the loop.
  for (Object* chip : std::vector<Object*>(bar.Children())) {
    chip->SetActive(false);
    Object::Destroy(chip);
  }
}

}  // namespace

// The number is the outer loop, so the list runs Adjective_0, Noun_0, Verb_0, Name_0, Adjective_1
// and so on. Missing entries close up, so a position in the list says nothing about type or
// number; those are kept in each suggestion.
std::vector<NameAnimal::NameSuggestion> NameAnimal::BuildSuggestions(const std::string& animal) {
  std::vector<NameSuggestion> out;
  for (int n = 0; n <= 2; ++n) {
    for (int type = 0; type < 4; ++type) {
      std::string key = Key(animal, kTypeWords[type], n);
      log::Info("Picking suggestion with key {}", key);
      // An entry that is missing is skipped without a warning: tables need not fill every slot.
      if (!text::HasEntry(kTable, key)) continue;
      std::string word = text::Localize(kTable, key);
      // An entry can exist and still hold no usable text, so the word itself is tested as well as
      // the key.
      if (word.empty() || word.starts_with(kMissing)) continue;
      NameSuggestion s;
      s.wordType = type;
      s.suggestionIndex = n;
      s.word = std::move(word);
      out.push_back(std::move(s));
      if (static_cast<int>(out.size()) == kMaxSuggestions) return out;
    }
  }
  return out;
}

// Adjectives and names leave `type` empty and come back unchanged. A noun with number 1 for "Yak"
// is looked up as "Yak_Noun_as_adj_1", so the form belongs to the same table number as the word.
std::string NameAnimal::AdjectivalForm(const std::string& animal, const NameSuggestion& s) {
  std::string_view type;
  if (s.wordType == NameSuggestion::kNoun) type = "Noun_as_adj";
  if (s.wordType == NameSuggestion::kVerb) type = "Imperfect_Verb";
  if (type.empty()) return s.word;
  // A table that lacks the form would put its "No translation found" text into the child's name, and from
  // there into the journal and the names file: the word itself stands in for it.
  std::string key = Key(animal, type, s.suggestionIndex);
  if (!text::HasEntry(kTable, key)) return s.word;
  std::string form = text::Localize(kTable, key);
  return form.empty() || form.starts_with(kMissing) ? s.word : form;
}

void NameAnimal::OnEnable() {
  // Words left from an earlier round were only hidden with the game: they must not float up again.
  for (const Ref<WordSuggestion>& w : words)
    if (WordSuggestion* word = w.get()) Object::Destroy(&word->object());
  words.clear();
  selectedElements.clear();

  // The parameter goes out before the first word is spawned. The value is stored first because
  // TriggerParameters takes no argument.
  if (GlobalParameterTrigger* trigger = globalParameterTrigger.get()) {
    trigger->value = static_cast<float>(static_cast<int>(animalParam));
    trigger->TriggerParameters();
    trigger->value = 0;  // stored only: the next trigger starts from no animal
  }

  if (ui::Button* confirm = confirmButton.get()) confirm->colors.normalColor = confirm->colors.disabledColor;
  ui::EventSystem::Current().SetSelected(nullptr);
  if (ui::Button* reset = resetButton.get()) reset->object().SetActive(false);

  // Built afresh on each enable, so a changed animalName takes effect in the next round.
  allSuggestions = BuildSuggestions(animalName);
  suggestionIndex = SuggestionPool::StartIndex(static_cast<int>(allSuggestions.size()));
  if (allSuggestions.empty()) log::Warning("{}: no words in {} for {}", Path(), kTable, animalName);

  // With the selection empty this clears the chips of the last round and refreshes both buttons.
  ResetChoice();
  // The old loop is stopped before a new one starts; two running together would spawn words at
  // double the rate.
  suggesting_.Stop();
  suggesting_ = StartRoutine(Suggest(0));
}

// Spawns words until the object is inactive or disabled, which is checked after each wait. With
// concurrentSuggestions at 4, the pause is 0.5 s while three words float and 2 s once four do. A
// word counts until RemoveWord takes it off the list, even if it has already been told to clear.
Routine NameAnimal::Suggest(double initialDelay) {
  if (initialDelay > 0) co_await Seconds(initialDelay);
  while (true) {
    if (!IsActiveAndEnabled()) co_return;
    NextWord();
    log::Info("Word count is {}", words.size());
    co_await Seconds(static_cast<int>(words.size()) < concurrentSuggestions ? kQuickInterval : kSlowInterval);
  }
}

// Replaces the running loop instead of adding one, so the pause it was in is dropped and the next
// word comes after `delay`.
void NameAnimal::RestartSuggesting(double delay) {
  suggesting_.Stop();
  suggesting_ = StartRoutine(Suggest(delay));
}

bool NameAnimal::IsSelected(const NameSuggestion& s) const {
  return std::any_of(selectedElements.begin(), selectedElements.end(),
                     [&](const NameSuggestion& e) { return e.SameEntry(s); });
}

// Moves suggestionIndex on to the next entry that is not selected and spawns it. Nothing is
// spawned without a template, or when the pool finds no free entry; suggestionIndex then stays
// where it was, and the loop tries again after its next pause, by which time a word may have been
// given back.
void NameAnimal::NextWord() {
  if (!wordSuggestionPrefab) return;
  const int count = static_cast<int>(allSuggestions.size());
  // With every suggestion taken, or none at all, there is no new word to show: the pool says so after
  // looking at each entry once, rather than going round for ever.
  int next = SuggestionPool::NextUnselected(count, suggestionIndex,
                                            [this](int i) { return IsSelected(allSuggestions[i]); });
  if (next == SuggestionPool::kNone) return;
  suggestionIndex = next;
  // A copy, because the touch listener below keeps it for as long as the word floats, whatever
  // happens to allSuggestions meanwhile.
  const NameSuggestion suggestion = allSuggestions[next];

  // The copy stays inactive until its text, name and listeners are in place, so it never runs half
  // set up.
  Object* copy = InstantiateInactive(*wordSuggestionPrefab, &object());
  if (!copy) return;
  WordSuggestion* word = copy->GetComponentInChildren<WordSuggestion>(true);
  if (!word) {
    log::Error("{}: the word template {} has no WordSuggestion", Path(), wordSuggestionPrefab->Key());
    Object::Destroy(copy);
    return;
  }
  if (auto* t = copy->GetComponentInChildren<text::TextMesh>(true)) t->SetText(suggestion.word);
  copy->SetName("Suggestion " + suggestion.word);
  // The listeners hold a Ref and test it on each call, so a word that reports back when the game
  // is gone does nothing.
  Ref<NameAnimal> self(this);
  word->SetCompletionListener([self](WordSuggestion& w) {
    if (NameAnimal* game = self.get()) game->RemoveWord(Ref<WordSuggestion>(&w));
  });
  Ref<WordSuggestion> wordRef(word);
  if (auto* selectable = copy->GetComponentInChildren<Selectable>(true)) {
    selectable->onSelected.AddListener(this, [self, wordRef, suggestion](const Finger&) {
      if (NameAnimal* game = self.get()) game->SelectWord(wordRef, suggestion);
    });
  }
  words.push_back(wordRef);
  copy->SetActive(true);

  // With five words and a limit of 4 the excess is 1, and the oldest, at the front, is told to
  // clear. It is not erased here: RemoveWord does that through the completion listener. The size
  // is tested again on each pass in case the list shrinks during the loop.
  const int excess = static_cast<int>(words.size()) - concurrentSuggestions;
  for (int i = 0; i < excess && i < static_cast<int>(words.size()); ++i)
    if (WordSuggestion* old = words[i].get()) old->Clear();
}

// Reached from a word's completion listener. If four may float and this leaves three, the loop
// restarts with a wait of 0.1 s instead of sitting out the 2 s pause. Without a running loop
// nothing is restarted.
void NameAnimal::RemoveWord(Ref<WordSuggestion> word) {
  std::erase(words, word);
  if (static_cast<int>(words.size()) < concurrentSuggestions && suggesting_) RestartSuggesting(kRefillDelay);
}

// Puts the word at the front of the selection, rebuilds the bar and sends the floating word to its
// chip. `suggestion` is taken by value because it gets its time stamp here.
void NameAnimal::SelectWord(Ref<WordSuggestion> word, NameSuggestion suggestion) {
  // The same entry may float more than once, or be touched twice; a second copy in the selection
  // would break the matching by SameEntry.
  if (IsSelected(suggestion)) return;
  suggestion.selectedAt = static_cast<float>(clock::Time());
  log::Info("Select word {}", suggestion.word);
  int replaced = -1;
  // The last place holds the word that has waited longest, or one that a tap sent there. Its
  // index, 2, is still the tag on its chip, because the bar has not been rebuilt yet; that is how
  // BuildNameFromSelected finds the chip to float away.
  if (static_cast<int>(selectedElements.size()) >= kMaxSelected) {
    selectedElements.erase(selectedElements.begin() + (kMaxSelected - 1));
    replaced = kMaxSelected - 1;
  }
  selectedElements.insert(selectedElements.begin(), suggestion);

  Object* chip = BuildNameFromSelected(replaced);
  log::Info("Word to replace is {}", chip ? chip->Name() : std::string("nothing"));
  WordSuggestion* w = word.get();
  if (!w || !chip) return;
  // The chip was created a moment ago; the layout must run before its position can be read.
  ui::RebuildLayout();
  if (Camera* camera = Camera::Main()) {
    // The chip's x and y serve as screen coordinates, and the depth is the word's distance from
    // the camera along z. The target is thus the point in the word's own plane that appears over
    // the chip.
    glm::vec3 at = chip->transform().position();
    float depth = w->transform().position().z - camera->transform().position().z;
    glm::vec3 target = camera->ScreenToWorldPoint(glm::vec3(at.x, at.y, depth));
    target.z = w->transform().position().z;
    tween::Move(w->object(), target, kFlyToChipSeconds).SetOwner(w);
  }
  // Comes after the move has been started and runs without a camera too, in which case the word
  // clears where it is.
  w->Clear();
}

// Sorts the selection into a name, then replaces all the chips. Names go last and the words before
// them take their adjectival form. With the adjective "Brave" and the verb "Jump" but no name,
// "Jump" serves as the name and the result is "Brave jump"; once a name is added, "Jump" gives way
// to its Imperfect_Verb form and the name ends the line.
Object* NameAnimal::BuildNameFromSelected(int removedIndex) {
  // Done before the early return below, since an emptied selection must also dull the confirm
  // button and hide the reset button.
  ApplyConfirmLook();
  Object* bar = nameSoFarContainer.get();
  if (selectedElements.empty()) {
    if (bar) ClearChips(*bar);
    return nullptr;
  }
  // Renumbered before the copies below are made: the chips take their tags and shades from these
  // numbers, and a stale one would make a tap act on the wrong word.
  for (size_t i = 0; i < selectedElements.size(); ++i)
    selectedElements[i].selectedWordIndex = static_cast<int>(i);

  std::vector<NameSuggestion> names;
  for (const NameSuggestion& s : selectedElements)
    if (s.wordType == NameSuggestion::kName) names.push_back(s);
  // Several names follow their table number, not the order in which they were taken.
  std::stable_sort(names.begin(), names.end(), [](const NameSuggestion& a, const NameSuggestion& b) {
    return a.suggestionIndex < b.suggestionIndex;
  });
  std::vector<NameSuggestion> order = selectedElements;
  // Type decides first, then the time of selection: two adjectives taken at 3 s and 5 s stay in
  // that order. A tap that reorders selectedElements leaves selectedAt alone, so it changes shades
  // and the next word to go, but not the name.
  std::stable_sort(order.begin(), order.end(), [](const NameSuggestion& a, const NameSuggestion& b) {
    if (a.wordType != b.wordType) return a.wordType < b.wordType;
    return a.selectedAt < b.selectedAt;
  });
  // The last in order has the highest type and, within it, is the latest taken. It keeps its plain
  // form, and `names` is never empty from here on.
  if (names.empty()) {
    names.push_back(order.back());
    log::Info("Reverting to '{}' as the name bit", order.back().word);
  }
  auto isName = [&](const NameSuggestion& s) {
    return std::any_of(names.begin(), names.end(), [&](const NameSuggestion& n) { return n.SameEntry(s); });
  };

  struct Piece {
    std::string text;
    int index;
  };
  std::vector<Piece> pieces;
  for (const NameSuggestion& s : order)
    if (!isName(s)) pieces.push_back({AdjectivalForm(animalName, s), s.selectedWordIndex});
  for (const NameSuggestion& s : names) pieces.push_back({s.word, s.selectedWordIndex});
  // Starts at 1: the first word keeps the capitals of the table, the rest are lowered, names
  // included.
  for (size_t i = 1; i < pieces.size(); ++i) pieces[i].text = Lower(pieces[i].text);

  // Must come before ClearChips, which would destroy the leaving chip with the others. The chip is
  // found first and moved after the loop, because FloatAway takes it out of the child list being
  // walked. Chips already marked destroyed may still be children of the bar this frame and are
  // passed over.
  if (removedIndex >= 0 && bar) {
    Object* leaving = nullptr;
    for (Object* chip : bar->Children()) {
      auto* tag = chip->GetComponent<AnimalNameChosenWord>();
      if (tag && tag->choiceIndex == removedIndex && !chip->IsDestroyed()) {
        leaving = chip;
        break;
      }
    }
    if (leaving) FloatAway(*leaving);
  }
  if (bar) ClearChips(*bar);

  // Stands in as the return value until the chip with index 0 is made, so a bar without a chip
  // template still gives the flying word a target.
  Object* newest = bar;
  bool foundNewest = false;
  std::vector<std::string> texts;
  for (const Piece& p : pieces) {
    // Collected before the checks for bar and template, so the name is complete even where no chip
    // can be shown.
    texts.push_back(p.text);
    if (!bar || !chosenNameElementPrefab) continue;
    Object* chip = InstantiateInactive(*chosenNameElementPrefab, bar);
    if (!chip) continue;
    chip->SetName("Choice " + p.text);
    if (auto* t = chip->GetComponent<ui::Text>()) {
      t->SetText(p.text);
      // Indices 0, 1 and 2 give greys of 0, 0.15 and 0.3.
      float grey = kChipGreyStep * static_cast<float>(p.index);
      t->color = Color(grey, grey, grey, 1);
    }
    ui::EventTrigger& trigger = ui::EventTrigger::On(*chip);
    // Fixed in the listeners by value. It stays right because any change to the selection goes
    // through a rebuild, which makes new chips with new indices.
    const int index = p.index;
    Ref<NameAnimal> self(this);
    trigger.onPointerClick.AddListener(this, [self, index](glm::vec2) {
      if (NameAnimal* game = self.get()) game->TapSelectedWord(index);
    });
    trigger.onBeginDrag.AddListener(this, [self, index](glm::vec2) {
      if (NameAnimal* game = self.get()) game->RemoveSelectedWord(index);
    });
    chip->AddComponent<AnimalNameChosenWord>()->choiceIndex = index;
    chip->SetActive(true);
    if (index == 0 && !foundNewest) {
      newest = chip;
      foundNewest = true;
    }
  }
  nameSoFar = fmt::format("{}", fmt::join(texts, " "));
  return newest;
}

// Moves the chip from the bar to its canvas, then sinks and fades it there. Without a canvas it
// stays in the bar, and the ClearChips that follows in BuildNameFromSelected removes it.
void NameAnimal::FloatAway(Object& chip) {
  log::Info("Removed old word {}", chip.Name());
  Object* canvas = nullptr;
  if (ui::Canvas* c = ui::CanvasOf(chip)) canvas = &c->object();
  if (!canvas) return;
  // Out of the bar, so that the bar's layout neither places it nor counts it. The layout writes the
  // transform from the anchored position, which means nothing under the new parent: lay it out there, then
  // move its anchored position back to where it stood on the screen.
  const glm::vec3 world = chip.transform().position();
  chip.SetParent(canvas, true);
  auto* rect = chip.GetComponent<ui::RectTransform>();
  if (rect) {
    ui::RebuildLayout();
    rect->SetLocalPosition(canvas->transform().InverseTransformPoint(world));
  }
  auto* t = chip.GetComponent<ui::Text>();
  if (!t || !rect) return;
  Ref<ui::RectTransform> r(rect);
  Ref<ui::Text> text(t);
  Ref<Object> self(&chip);
  // Read only after the chip has been put back at its old place, so the sinking starts where the
  // player last saw it and ends 50 units lower.
  glm::vec2 from = rect->anchoredPosition;
  tween::To(
      rect, [r] { return r->anchoredPosition; }, [r](glm::vec2 p) { r->anchoredPosition = p; },
      from - glm::vec2(0, kSinkDistance), kSinkSeconds)
      .OnComplete(&chip, [self] {
        if (Object* o = self.get()) Object::Destroy(o);
      });
  // Lasts as long as the sinking, so the chip is fully faded when the other tween destroys it.
  tween::Fade(
      t, [text] { return text->color; }, [text](Color c) { text->color = c; }, 0, kSinkSeconds);
}

// Sets the look only: the button is not disabled, so ConfirmChoice makes its own count.
void NameAnimal::ApplyConfirmLook() {
  if (ui::Button* confirm = confirmButton.get()) {
    const bool enough = static_cast<int>(selectedElements.size()) >= minimumRequiredWords;
    confirm->colors.normalColor = enough ? normalButtonColor : confirm->colors.disabledColor;
  }
  if (ui::Button* reset = resetButton.get()) reset->object().SetActive(!selectedElements.empty());
}

// With the selection A, B, C, a tap on index 0 gives B, C, A and a tap on index 1 gives A, C, B.
// Index 2 is already last in a full selection, so a tap there does nothing.
void NameAnimal::TapSelectedWord(int index) {
  log::Info("Tapped selected word {}", index);
  if (index != 0 && index != 1) return;
  if (index >= static_cast<int>(selectedElements.size())) return;
  NameSuggestion moved = selectedElements[index];
  selectedElements.erase(selectedElements.begin() + index);
  selectedElements.push_back(moved);
  // -1 because no word has left the selection, so no chip floats away.
  BuildNameFromSelected(-1);
}

// The words behind the removed one move up a place, and the rebuild renumbers them. The dragged
// chip goes at once with the rest, without sinking.
void NameAnimal::RemoveSelectedWord(int index) {
  log::Info("Remove selected word {}", index);
  if (index < 0 || index >= static_cast<int>(selectedElements.size())) return;
  selectedElements.erase(selectedElements.begin() + index);
  BuildNameFromSelected(-1);
}

void NameAnimal::ResetChoice() {
  selectedElements.clear();
  BuildNameFromSelected(-1);
}

// Static and given its values, because it may run from the flying card after this game has been
// switched off.
void NameAnimal::JournalStep(const std::string& animal, const std::string& name) {
  if (JournalBook* book = App::Current().FindObjectOfType<JournalBook>(true))
    book->FillInAnimalName(animal, name, {});
  StatusMonitor::Instance().Set("Animal_Name_" + animal, FlagValue(name));
}

// With too few words it only raises onInsufficientWords, and the round goes on. Otherwise the
// names file or the stage gets the name at once, while the journal book and the flag wait for the
// flying card if there is one.
void NameAnimal::ConfirmChoice() {
  if (static_cast<int>(selectedElements.size()) < minimumRequiredWords) {
    onInsufficientWords();
    if (ui::Button* reset = resetButton.get()) ui::EventSystem::Current().SetSelected(&reset->object());
    return;
  }
  onComplete();
  if (StateMachine* machine = stateMachine.get()) {
    machine->TryTriggerByLabel("Named");
    analytics::LogEvent("animal_named", {{"name", nameSoFar}});
  }
  if (Actor* actor = animalActor.get()) actor->TriggerAnimation("Celebrate");

  // Copies for the card's listener, which may run when the members already belong to another
  // round.
  const std::string animal = animalName, name = nameSoFar;
  JournalEntry* entry = nullptr;
  if (ui::Text* shown = populateWithSelection.get()) {
    shown->SetText(name);
    entry = shown->object().GetComponentInParent<JournalEntry>(true);
  }
  if (entry) {
    // The copy flies to the journal button and then writes the name in. Its original stays as it is, so
    // that the next round copies a fresh card.
    Object* copy = CopyInactive(entry->object(), nullptr);
    JournalEntry* card = copy ? copy->GetComponent<JournalEntry>() : nullptr;
    if (card) {
      // Drops the listeners that came with the copied card, so that only the journal step runs
      // when it completes.
      card->onComplete = EventList<>();
      card->onComplete.AddListener(card, [animal, name] { JournalStep(animal, name); });
      copy->SetActive(true);
    } else {
      // No card could be made, so the name is written directly; otherwise it would never reach the
      // journal or the flag.
      JournalStep(animal, name);
    }
  } else {
    JournalStep(animal, name);
  }

  log::Info("About to write name {} for {}", name, animal);
  RecordName();
  // Last, since the steps above still use the object. The floating words are its children and
  // vanish with it, and Suggest ends when it next checks.
  object().SetActive(false);
}

// Inside a stage, the stage takes the name and, if it has a parent state machine, the saved
// progress gets it too, under a key such as "A1_Name_Yak". Outside one, only the names file is
// written.
void NameAnimal::RecordName() {
  StageController* stage = object().GetComponentInParent<StageController>(true);
  if (!stage) {
    // Played outside a stage (a scene of its own, a test): the names file is still the record the title
    // book reads, so it is written directly.
    AnimalNamePairs names = AnimalNamePairs::Load();
    UpdateAnimalName(names, animalName, nameSoFar);
    return;
  }
  stage->UpdateName(animalName, nameSoFar);
  if (PersistentStateMachine* psm = stage->parentPsm.get())
    psm->PersistValueForKey("A1_Name_" + animalName, nameSoFar);
}

KAVEL_COMPONENT(AnimalNameChosenWord) { FIELD(choiceIndex); }

namespace {
void DescribeSuggestion(TypeBuilder<NameAnimalSuggestion>& type) {
  FIELD(wordType);
  FIELD(suggestionIndex);
  FIELD(selectedWordIndex);
  FIELD(selectedAt);
  FIELD(word);
}
// The initialiser does the work: registration happens as the program's static objects are set up.
// Nothing reads the flag itself, hence the attribute.
[[maybe_unused]] const bool kSuggestionRegistered = detail::RegisterType<NameAnimalSuggestion>(
    "NameAnimal.NameSuggestion", TypeKind::Record, &DescribeSuggestion);
}  // namespace

// Lists the settings and the run-time state alike. The routine handle is left out; OnEnable starts
// a new loop each time.
KAVEL_COMPONENT(NameAnimal) {
  FIELD(animalName);
  FIELD(animalParam);
  FIELD(globalParameterTrigger);
  FIELD(wordSuggestionPrefab);
  FIELD(concurrentSuggestions);
  FIELD(minimumRequiredWords);
  FIELD(chosenNameElementPrefab);
  FIELD(nameSoFarContainer);
  FIELD(confirmButton);
  FIELD(resetButton);
  FIELD(populateWithSelection);
  FIELD(animalActor);
  FIELD(stateMachine);
  FIELD(normalButtonColor);
  FIELD(onComplete);
  FIELD(onInsufficientWords);
  FIELD(words);
  FIELD(allSuggestions);
  FIELD(selectedElements);
  FIELD(suggestionIndex);
  FIELD(nameSoFar);
  OPERATION(ConfirmChoice);
  OPERATION(ResetChoice);
  OPERATION(RemoveWord);
  OPERATION(TapSelectedWord);
  OPERATION(RemoveSelectedWord);
  OPERATION(NextWord);
}

}  // namespace kavel
