/*
 * Shows suggested words one at a time and puts the chosen ones into a row of slots that together
 * spell an animal's name. SetUp makes one hidden object per suggestion in uiSuggestions;
 * NextSuggestion shows one, and the end of its tween calls for the next. ChooseWord moves a word's
 * text into a slot and takes its object out of the pool, and when the row is full the oldest word
 * goes back. suggestionIndex points into that changing pool, while ChosenIndex counts the filled
 * slots. ConfirmChoice reads the name from the slots, passes it to the journal and the flag store,
 * and switches the object off.
 */
#include "journal/naming/naming_animals_v2.h"

#include <algorithm>

#include "core/progress/status_monitor.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/text/localisation.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "journal/words/suggestion_pool.h"

namespace kavel {

namespace {

constexpr std::string_view kNoTranslation = "No translation found for";

// Strips spaces only, not tabs or line breaks. In "  big yak " the first letter is at 2 and the
// last at 8, so 7 characters are kept; a string of nothing but spaces gives an empty one.
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

// The list of names is split once and kept. The enum's number is the index into it, and a number
// beyond the list gives an empty key.
std::string NamingAnimalsV2::AnimalKey(ANIMALPARAMS animal) {
  static const std::vector<std::string> names =
      detail::SplitEnumNames(KavelEnumNames(static_cast<ANIMALPARAMS*>(nullptr)));
  size_t i = static_cast<size_t>(animal);
  return i < names.size() ? names[i] : std::string();
}

std::string NamingAnimalsV2::AnimalKey() const { return AnimalKey(animalName); }

void NamingAnimalsV2::Start() { SetUp(); }

// The order matters: the suggestions are read before their word objects are made, the slots are
// made before they are counted, and the first word is shown last.
void NamingAnimalsV2::SetUp() {
  uiSuggestions.clear();
  suggestionIndex = -1;
  ChosenIndex = 0;
  if (ui::Image* bg = myBackgroundImage.get(); bg && !myBackgroundSprite.empty())
    bg->sprite = myBackgroundSprite;
  const size_t number = static_cast<size_t>(animalName);
  // The animal's number is the index, so the sprites must be listed in enum order. A missing or
  // empty sprite leaves the picture as it is.
  if (ui::Image* picture = myAnimalImage.get(); picture && number < animalSprites.size()) {
    if (!animalSprites[number].empty()) picture->sprite = animalSprites[number];
  }
  if (GlobalParameterTrigger* trigger = globalParameterTrigger.get()) {
    trigger->value = static_cast<float>(number);
    // Enabling applies the value; one that is enabled already is asked to apply it again.
    if (trigger->enabled()) {
      trigger->TriggerParameters();
    } else {
      trigger->SetEnabled(true);
    }
  }

  BuildSuggestions();
  if (Object* t = suggestedWord.get()) {
    // The template itself is hidden; only its copies are ever shown.
    t->SetActive(false);
    // At this point uiSuggestions matches allSuggestions entry for entry. The first choice ends
    // that, as uiSuggestions then loses and regains words while allSuggestions stays as built.
    for (const NameSuggestion& s : allSuggestions) uiSuggestions.emplace_back(MakeWordObject(s.word));
  } else {
    log::Warning("{}: no suggested word template; no words will show", Path());
  }

  if (ui::HorizontalLayoutGroup* row = ChosenWordsUI.get()) {
    if (Object* slot = ChosenWordsPrefab.get()) {
      for (int i = 0; i < numberOfParts; ++i) {
        Object* copy = Object::Copy(*slot, &row->object());
        copy->SetName("Slot " + std::to_string(i + 1));
        copy->SetActive(true);
      }
    }
  }
  if (static_cast<int>(SlotTexts().size()) < std::max(numberOfParts, 1))
    log::Warning("{}: {} slots asked for, {} slot texts under the slot row", Path(), numberOfParts,
                 SlotTexts().size());
  // Filling the row uses up one word per slot, and after that each choice returns one. Twelve
  // suggestions and three slots leave nine in the pool; three suggestions leave none, and the row
  // could not be changed any more.
  if (static_cast<int>(allSuggestions.size()) <= numberOfParts)
    log::Warning("{}: only {} suggestions for {} slots of {}", Path(), allSuggestions.size(), numberOfParts,
                 AnimalKey());
  NextSuggestion();
}

void NamingAnimalsV2::BuildSuggestions() {
  allSuggestions.clear();
  const std::string animal = AnimalKey();
  for (int n = 0; n < kIndicesPerType; ++n) {
    // The stored wordType is the position in kTypeWords, so reordering that list changes what the
    // number means.
    for (int type = 0; type < static_cast<int>(std::size(kTypeWords)); ++type) {
      std::string key = animal + "_" + kTypeWords[type] + "_" + std::to_string(n);
      log::Info("Picking suggestion with key {}/{} for {}", kTable, key, animal);
      // A key the table lacks is no suggestion, and not worth a warning.
      if (!text::HasEntry(kTable, key)) continue;
      std::string word = text::Localize(kTable, key);
      if (word.empty() || word.starts_with(kNoTranslation)) continue;
      NameSuggestion s;
      s.wordType = type;
      s.suggestionIndex = n;
      s.word = std::move(word);
      allSuggestions.push_back(std::move(s));
    }
  }
}

// Returns a hidden copy of the template, wired to this game. Needs suggestedWord to be set, as it
// is dereferenced unchecked; SetUp tests it first. ChooseWord also uses this to bring a replaced
// word back.
Object* NamingAnimalsV2::MakeWordObject(const std::string& word) {
  Object* parent = myCanvas.get();
  if (!parent) parent = &object();
  Object* copy = Object::Copy(*suggestedWord, parent);
  copy->SetName("Word " + word);
  if (auto* t = copy->GetComponentInChildren<ui::Text>(true)) t->SetText(word);
  if (auto* tween = copy->GetComponentInChildren<TweenAnimation>(true))
    tween->onComplete.AddListener(this, &NamingAnimalsV2::OnWordTweenDone);
  if (auto* button = copy->GetComponentInChildren<ui::Button>(true)) {
    Ref<NamingAnimalsV2> self(this);
    // Tells ChooseWord which object was tapped. A position would not do, since places in the pool
    // shift with every choice.
    Ref<Object> ref(copy);
    button->onClick.AddListener(this, [self, ref] {
      if (NamingAnimalsV2* game = self.get()) game->ChooseWord(ref);
    });
  } else {
    log::Warning("{}: the suggested word has no Button; its words cannot be chosen", Path());
  }
  copy->SetActive(false);
  return copy;
}

void NamingAnimalsV2::OnWordTweenDone() {
  // A word's tween runs on after the game has ended (tweens outlive their components): it must not
  // bring another word up over the journal.
  if (!IsActiveAndEnabled()) return;
  NextSuggestion();
}

// Null when the index is outside the pool, the object is gone or the word is hidden.
Object* NamingAnimalsV2::ShownWord() const {
  if (suggestionIndex < 0 || suggestionIndex >= static_cast<int>(uiSuggestions.size())) return nullptr;
  Object* o = uiSuggestions[suggestionIndex].get();
  return o && o->ActiveSelf() ? o : nullptr;
}

// Hides the word at suggestionIndex, then draws a new place and shows that word. Called at the end
// of a tween, after a choice and once from SetUp.
void NamingAnimalsV2::NextSuggestion() {
  const int count = static_cast<int>(uiSuggestions.size());
  if (suggestionIndex >= 0 && suggestionIndex < count) {
    if (Object* shown = uiSuggestions[suggestionIndex].get()) shown->SetActive(false);
  }
  // The pool's last word shows only when it is the only one; an empty pool shows nothing.
  suggestionIndex = SuggestionPool::StartIndex(count);
  log::Info(">>>>>>{}", suggestionIndex);
  if (suggestionIndex == SuggestionPool::kNone) return;
  Object* word = uiSuggestions[suggestionIndex].get();
  if (!word) return;
  if (auto* rect = word->GetComponent<ui::RectTransform>()) {
    // Drawn in two statements, x before y, so that a seed gives the same pivot each time.
    float x = random().Value();
    float y = random().Value();
    rect->pivot = {x, y};
  }
  word->SetActive(true);
  // Restarted on every showing because a word can come up again after its tween has finished. The
  // end of this tween calls the next word, so a word without one stays until it is chosen.
  if (auto* tween = word->GetComponentInChildren<TweenAnimation>(true)) tween->Restart();
}

// Looked up on each call, so no pointer to a slot's text is kept while the row may change.
std::vector<ui::Text*> NamingAnimalsV2::SlotTexts() const {
  ui::HorizontalLayoutGroup* row = ChosenWordsUI.get();
  if (!row) return {};
  return row->object().GetComponentsInChildren<ui::Text>();
}

// `word` is passed by value and still names the object after its entry has been erased from the
// pool.
void NamingAnimalsV2::ChooseWord(Ref<Object> word) {
  auto at = std::find(uiSuggestions.begin(), uiSuggestions.end(), word);
  // Only a word of the pool that shows can be chosen (a tap that lands as the word is put away is lost).
  if (!word || at == uiSuggestions.end() || !word->ActiveSelf()) return;
  std::vector<ui::Text*> slots = SlotTexts();
  // The smaller of the two counts, so a row with fewer texts than numberOfParts is never indexed
  // past its end.
  const int slotCount = std::min(numberOfParts, static_cast<int>(slots.size()));
  if (slotCount <= 0) {
    log::Warning("{}: no slot to put a word in", Path());
    return;
  }
  auto* wordText = word->GetComponentInChildren<ui::Text>(true);
  std::string chosen = wordText ? wordText->text : std::string();

  // With A, B, C in three slots and D chosen, A is kept aside, the row shifts to B, C, C, and D is
  // written over the last: B, C, D. A becomes a new hidden word at the end of the pool.
  // ChosenIndex is set to 2 here and returns to 3 below, so the next choice shifts again.
  if (ChosenIndex >= slotCount) {
    std::string oldest = slots[0]->text;
    for (int i = 0; i + 1 < slotCount; ++i) slots[i]->SetText(slots[i + 1]->text);
    ChosenIndex = slotCount - 1;
    // Appended after the chosen one's place is looked up below, so `at` must be found again.
    uiSuggestions.emplace_back(MakeWordObject(oldest));
    at = std::find(uiSuggestions.begin(), uiSuggestions.end(), word);
  }
  slots[ChosenIndex]->SetText(chosen);
  ++ChosenIndex;

  // Out of the pool before NextSuggestion draws, so the chosen word cannot come up again.
  uiSuggestions.erase(at);
  // Put away at once: destruction waits for the end of the frame, after this frame is drawn.
  word->SetActive(false);
  Object::Destroy(word.get());
  // The chosen word has gone; the shown position now names another (hidden) word or none.
  NextSuggestion();
  // Every choice makes the name ready to confirm, the last word of a short pool too.
  if (Animator* ready = readyToCommit.get()) ready->SetTrigger(kReadyTrigger);
}

// Joins every text under the row, so a slot's own starting text counts as well. Slots fill from
// the left, and the spaces left by empty ones at the end are trimmed.
std::string NamingAnimalsV2::NameSoFar() const {
  std::string name;
  for (ui::Text* t : SlotTexts()) name += t->text + " ";
  return Trimmed(name);
}

// onComplete and the celebration come first; only then is the name read from the slots, so a
// listener that changes them changes the name.
void NamingAnimalsV2::ConfirmChoice() {
  log::Info("Choice Confirmed");
  onComplete();
  if (Actor* actor = animalActor.get()) actor->TriggerAnimation(kCelebrate);

  const std::string name = NameSoFar();
  const std::string key = AnimalKey();
  if (JournalV2* journal = JournalV2::instance->get(); journal && relatedChapter) {
    // The chapter goes into the journal before its element is filled in and before the book turns
    // to it.
    journal->InsertChapter(relatedChapter);
    journal->ActivateChapterElement(relatedChapter, key, name);
    journal->OpenAndTurnToChapter(relatedChapter);
  } else {
    log::Warning("{}: no chapter journal{} to write {} for {} into", Path(), relatedChapter ? "" : " chapter",
                 name, key);
  }
  // Set whether or not a journal took the name.
  StatusMonitor::Instance().Set(kFlagPrefix + key, FlagValue(name));
  // From here on OnWordTweenDone finds the game inactive and shows no further word.
  object().SetActive(false);
}

namespace {
using NameSuggestionRecord = NamingAnimalsV2::NameSuggestion;
void DescribeNameSuggestion(TypeBuilder<NameSuggestionRecord>& type) {
  FIELD(wordType);
  FIELD(suggestionIndex);
  FIELD(word);
}
// Registers the record during static initialisation; the constant exists only to run that call.
[[maybe_unused]] const bool kNameSuggestionRegistered = detail::RegisterType<NameSuggestionRecord>(
    "NamingAnimalsV2.NameSuggestion", TypeKind::Record, &DescribeNameSuggestion);
}  // namespace

// The three required fields are still tested for null in SetUp and SlotTexts, so a page without
// them shows no words or slots but does not stop there.
KAVEL_COMPONENT(NamingAnimalsV2) {
  FIELD(animalName);
  FIELD(numberOfParts);
  FIELD(myCanvas);
  FIELD(myBackgroundImage);
  FIELD(myBackgroundSprite);
  FIELD(myAnimalImage);
  FIELD(animalSprites);
  FIELD(globalParameterTrigger);
  FIELD(suggestedWord).Required();
  FIELD(ChosenWordsPrefab).Required();
  FIELD(ChosenWordsUI).Required();
  FIELD(readyToCommit);
  FIELD(relatedChapter);
  FIELD(animalActor);
  FIELD(onComplete);
  FIELD(allSuggestions);
  FIELD(uiSuggestions);
  FIELD(suggestionIndex);
  FIELD(ChosenIndex);
  OPERATION(NextSuggestion);
  OPERATION(ConfirmChoice);
}

}  // namespace kavel
