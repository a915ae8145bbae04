#include "minigames/tree_of_testing/tree_of_testing_lies.h"

#include <algorithm>

#include "engine/physics/colliders.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "engine/touch/select_by_finger.h"

namespace kavel {

namespace {
constexpr const char* kDialogueTable = "Dialogue";
/// Picks beyond which words stop shrinking and growing.
constexpr int kMostShrinkingPicks = 7;
}  // namespace

float TreeOfTestingLies::ShrinkFactor(int temptation) {
  return (16.f - static_cast<float>(std::min(temptation, kMostShrinkingPicks))) / 16.f;
}

void TreeOfTestingLies::OnEnable() {
  phraseIndex = -1;
  // A routine outlives the disabling of its component until its next wait: one left from before must not
  // make words beside the new one.
  wordRoutine_.Stop();
  wordRoutine_ = StartRoutine(MakeWords(0));
}

Routine TreeOfTestingLies::MakeWords(float initialDelay) {
  words.clear();
  if (initialDelay > 0) co_await Seconds(initialDelay);
  while (enabled()) {
    MakeNextWord();
    const float f = ShrinkFactor(temptationAmount);
    co_await Seconds(kWordInterval * f * f);
  }
}

void TreeOfTestingLies::MakeNextWord() {
  if (!swirlingWordPrefab) return;
  const int count = static_cast<int>(phrases.size());
  if (count == 0) {
    // The content check refuses this; a game built in code must still not divide by nothing.
    if (!warned_) log::Warning("{}: TreeOfTestingLies has no phrases to show", Path());
    warned_ = true;
    return;
  }
  if (!stored_) stored_ = swirlingWordPrefab.LoadNow();
  if (!stored_ || !stored_->Root()) {
    if (!warned_)
      log::Error("{}: TreeOfTestingLies cannot load its word {}", Path(), swirlingWordPrefab.Key());
    warned_ = true;
    stored_.reset();
    return;
  }
  phraseIndex = (std::max(phraseIndex, -1) + 1) % count;
  const int index = phraseIndex;
  const std::string& key = phrases[static_cast<size_t>(index)];

  Object* copy = Object::Copy(*stored_->Root(), &object());
  WordSuggestion* word = copy->GetComponent<WordSuggestion>();
  if (!word) {
    log::Error("{}: the word {} has no WordSuggestion", Path(), swirlingWordPrefab.Key());
    Object::Destroy(copy);
    return;
  }
  const float f = ShrinkFactor(temptationAmount);
  word->speed += speedBoostPerRound * static_cast<float>(temptationAmount);
  word->SetRadiusFactor(maxRadius * f);
  // The word finds its text when enabled; a stored-inactive copy is looked at directly.
  text::TextMesh* t = copy->GetComponent<text::TextMesh>();
  if (t && index < static_cast<int>(isPhraseTrue.size()))
    t->fontSize = isPhraseTrue[index] ? t->fontSize * f : t->fontSize / f;
  if (t) t->SetText(text::Localize(kDialogueTable, key));

  Ref<TreeOfTestingLies> self(this);
  word->SetCompletionListener([self](WordSuggestion& done) {
    if (TreeOfTestingLies* game = self.get()) game->RemoveWord(Ref<WordSuggestion>(&done));
  });
  Ref<WordSuggestion> wordRef(word);
  if (Selectable* selectable = copy->GetComponentInChildren<Selectable>(true)) {
    selectable->onSelected.AddListener(this, [self, wordRef, index](const Finger&) {
      if (TreeOfTestingLies* game = self.get()) game->Pick(wordRef, index);
    });
  } else {
    log::Warning("{}: the word {} has no Selectable, so it cannot be picked", Path(),
                 swirlingWordPrefab.Key());
  }
  words.push_back(wordRef);
  if (!copy->ActiveSelf()) copy->SetActive(true);
}

void TreeOfTestingLies::Pick(Ref<WordSuggestion> word, int index) {
  if (index < 0 || index >= static_cast<int>(isPhraseTrue.size())) return;
  // A word is picked once: a lie being drawn in, or a truth wriggling away, that is touched again
  // would otherwise raise the temptation a second time.
  if (word) {
    if (std::find(picked_.begin(), picked_.end(), word.Id()) != picked_.end()) return;
    picked_.push_back(word.Id());
  }
  const bool isTrue = isPhraseTrue[static_cast<size_t>(index)];
  const std::string key = index < static_cast<int>(phrases.size()) ? phrases[static_cast<size_t>(index)] : "";
  log::Info("Selected word {} / {}{}", index, key, isTrue ? " (true)" : " (false)");
  if (WordSuggestion* w = word.get()) {
    // Nor does a picked word stand in the way of a finger: a tap on it falls through to the words behind.
    for (Collider2D* c : w->object().GetComponents<Collider2D>()) c->SetEnabled(false);
    if (isTrue) {
      w->WriggleAway();
    } else {
      w->PullToCentre();
    }
  }
  // A copy: ProgressBy may end a word, whose completion takes it out of the list.
  std::vector<Ref<WordSuggestion>> alive = words;
  for (const Ref<WordSuggestion>& r : alive) {
    if (WordSuggestion* w = r.get()) {
      w->speed += speedBoostPerRound;
      w->ProgressBy(kProgressPerPick);
    }
  }
  ++temptationAmount;
  if (isTrue) {
    onTruth();
  } else {
    onLie();
  }
  if (temptationAmount >= TEMPTATION_STEPS) StartRoutine(TemptedSoon());
}

Routine TreeOfTestingLies::TemptedSoon() {
  co_await Seconds(kTemptedDelay);
  log::Info("{}: the temptation is complete after {} picks", Path(), temptationAmount);
  onTempted();
}

void TreeOfTestingLies::RemoveWord(Ref<WordSuggestion> word) {
  std::erase(words, word);
  std::erase(picked_, word.Id());
}

void TreeOfTestingLies::ClearAll() {
  std::vector<Ref<WordSuggestion>> alive = words;
  for (const Ref<WordSuggestion>& r : alive)
    if (WordSuggestion* w = r.get()) w->Clear();
  words.clear();
  picked_.clear();
}

void TreeOfTestingLies::CheckPhrases(std::vector<DataFault>& faults) const {
  if (phrases.empty()) {
    faults.push_back({"phrases", "there are no phrases to show"});
  } else if (phrases.size() != isPhraseTrue.size()) {
    faults.push_back({"isPhraseTrue", fmt::format("{} phrase{} but {} truth flag{} (one for each phrase)",
                                                  phrases.size(), phrases.size() == 1 ? "" : "s",
                                                  isPhraseTrue.size(), isPhraseTrue.size() == 1 ? "" : "s")});
  }
}

KAVEL_COMPONENT(TreeOfTestingLies) {
  FIELD(swirlingWordPrefab);
  FIELD(phrases);
  FIELD(isPhraseTrue);
  FIELD(onTempted);
  FIELD(onTruth);
  FIELD(onLie);
  FIELD(maxRadius);
  FIELD(speedBoostPerRound);
  FIELD(phraseIndex);
  FIELD(temptationAmount);
  FIELD(words);
  OPERATION(RemoveWord);
  OPERATION(ClearAll);
  CHECK_DATA(CheckPhrases);
}

}  // namespace kavel
