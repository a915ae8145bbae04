#pragma once
// The words of the tree of testing: phrases, some true and some the serpent's lies, circle the tree as
// floating words, and the player picks them. A picked truth wriggles away and a picked lie is drawn in;
// every pick raises the temptation, which makes the words faster, the truths smaller and the lies larger.
// After TEMPTATION_STEPS picks the temptation is complete. Stage data binds onTruth and onLie to the
// sequence that shows the temptation advancing, and onTempted to the story.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "journal/words/word_suggestion.h"

namespace kavel {

class TreeOfTestingLies : public Component {
 public:
  /// Picks after which the temptation is complete.
  static constexpr int TEMPTATION_STEPS = 8;
  /// Seconds from a pick that completes the temptation to onTempted.
  static constexpr float kTemptedDelay = 2;
  /// Seconds between new words at zero temptation; the wait shrinks with the square of ShrinkFactor.
  static constexpr float kWordInterval = 3;
  /// The share of a word's life that every pick moves the living words on by.
  static constexpr float kProgressPerPick = 0.5f;

  /// The floating word to copy (a WordSuggestion, normally a SwirlingWord, with world text and a
  /// Selectable). Stored inactive, each copy is switched on once its text and size are set.
  TemplateRef swirlingWordPrefab;
  std::vector<std::string> phrases;  ///< keys of table "Dialogue", shown in this order, then again
  std::vector<bool> isPhraseTrue;    ///< whether each phrase is true; as long as `phrases`
  EventList<> onTempted;             ///< 2 s after each pick from the TEMPTATION_STEPS-th on
  EventList<> onTruth;               ///< after each pick of a true phrase
  EventList<> onLie;                 ///< after each pick of a lie
  float maxRadius = 0.3f;            ///< radius factor handed to a new word at zero temptation
  /// Speed added to every living word per pick, and to a new word per pick made before it.
  float speedBoostPerRound = 0.25f;
  int phraseIndex = -1;                    ///< run time: the phrase shown last; -1 on enabling
  int temptationAmount = 0;                ///< run time: picks made; kept across enabling
  std::vector<Ref<WordSuggestion>> words;  ///< run time: the words alive

  /// f(t) = (16 - min(t, 7)) / 16: 1 with no pick, 9/16 from seven picks on. Truths shrink by it, lies
  /// grow by it, and the words' orbit and the time between them shrink with it.
  static float ShrinkFactor(int temptation);

  /// Forgets a word (each word's completion calls it).
  void RemoveWord(Ref<WordSuggestion> word);
  /// Clears every word and forgets them all.
  void ClearAll();
  /// Makes the next word now (the word routine calls it; nothing without a template or phrases).
  void MakeNextWord();
  /// A pick of `word`, showing phrase `index` (what a finger selecting it does). Nothing when the index
  /// is not one of `isPhraseTrue`'s, or when that word was picked before; a picked word's colliders are
  /// switched off, so that it no longer takes a finger meant for the words behind it.
  void Pick(Ref<WordSuggestion> word, int index);

  /// The content check: there must be phrases, and a truth flag for each.
  void CheckPhrases(std::vector<DataFault>& faults) const;

 protected:
  void OnEnable() override;

 private:
  Routine MakeWords(float initialDelay);
  Routine TemptedSoon();

  RoutineHandle wordRoutine_;
  std::shared_ptr<Template> stored_;  ///< the word template, once loaded
  bool warned_ = false;               ///< told once that words cannot be made
  std::vector<ThingId> picked_;       ///< words already picked, among those alive
};

}  // namespace kavel
