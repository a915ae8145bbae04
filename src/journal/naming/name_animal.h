#pragma once
// The first animal-naming game. While it is enabled, words for one animal (adjectives, nouns, verbs and
// names from the string table "AnimalNames") float up one after another. The player takes up to three;
// each flies into the name bar, where the game builds a name from them by fixed rules of grammar and shows
// every word as a chip that a tap moves to the back of the queue and a drag takes away. Confirming with
// enough words records the name in the journal book, the flag store, the animal names file and the saved
// progress, tells the story's machine "Named", and switches the game off.
//
// Table keys are ANIMAL_Type_n, with Type one of Adjective, Noun, Verb and Name (the suggestions) or
// Noun_as_adj and Imperfect_Verb (the forms a noun and a verb take before the name), n from 0 to 2.
//
// The words floating are children of the game's object: switching it off hides them with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/render/vertex.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/sound/global_parameter_trigger.h"
#include "engine/states/state_machine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "journal/words/word_suggestion.h"

namespace kavel {

class Actor;
class Selectable;

/// One word the game can suggest, and where it stands in the selection.
struct NameAnimalSuggestion : Record {
  /// What a word is; its number orders the words of a name.
  enum WordType : int { kAdjective = 0, kNoun = 1, kVerb = 2, kName = 3 };

  int wordType = kAdjective;  ///< 0 Adjective, 1 Noun, 2 Verb, 3 Name
  int suggestionIndex = 0;    ///< 0..2: the number in the table key
  int selectedWordIndex = 0;  ///< position in the selection, 0 = newest
  float selectedAt = 0;       ///< game seconds at which it was selected
  std::string word;           ///< the word as the table gives it

  /// The same table entry (type and number): what "already selected" means.
  bool SameEntry(const NameAnimalSuggestion& o) const {
    return wordType == o.wordType && suggestionIndex == o.suggestionIndex;
  }
};

/// The tag on each chip of the name bar: which selected word it shows.
class AnimalNameChosenWord : public Component {
 public:
  int choiceIndex = 0;  ///< the chip's word's position in the selection (0 = newest)
};

class NameAnimal : public Component {
 public:
  using NameSuggestion = NameAnimalSuggestion;
  /// The number handed to the music's global animal parameter as the game starts.
  KAVEL_NESTED_ENUM(ANIMALPARAMS, None, JustLooking, Otters, Mandrill, Fish, Elephant, Yak, Bird, Bird2)

  /// The string table the words come from.
  static constexpr std::string_view kTable = "AnimalNames";
  /// The most words that can be selected at once.
  static constexpr int kMaxSelected = 3;
  /// At most this many suggestions are built from the table (three numbers of four types).
  static constexpr int kMaxSuggestions = 12;
  /// Seconds between words while fewer than `concurrentSuggestions` float, and once that many do.
  static constexpr double kQuickInterval = 0.5, kSlowInterval = 2;
  /// Seconds from a word leaving early to the next one.
  static constexpr double kRefillDelay = 0.1;
  /// Seconds a taken word takes to fly to its chip.
  static constexpr float kFlyToChipSeconds = 0.5f;
  /// A chip pushed out of the bar sinks this far (canvas units) while it fades, over this long (seconds).
  static constexpr float kSinkDistance = 50, kSinkSeconds = 1;
  /// Chip text grey per step of age: newest black, older lighter.
  static constexpr float kChipGreyStep = 0.15f;

  // ---- set in stage data ----
  std::string animalName;  ///< the animal's key: table keys, flag, names file and saved progress
  ANIMALPARAMS animalParam = ANIMALPARAMS::None;
  Ref<GlobalParameterTrigger> globalParameterTrigger;  ///< optional: hears `animalParam` at the start
  std::shared_ptr<Template> wordSuggestionPrefab;      ///< the floating word; without it no words appear
  int concurrentSuggestions = 4;                       ///< words on screen before older ones are cleared
  int minimumRequiredWords = 2;                        ///< words needed to confirm
  std::shared_ptr<Template> chosenNameElementPrefab;   ///< one chip of the name bar: an interface text
  Ref<Object> nameSoFarContainer;              ///< the name bar, with a layout; its children are chips
  Ref<ui::Button> confirmButton, resetButton;  ///< optional; reset shows only while words are taken
  /// Optional: a text inside a JournalEntry that receives the name; the entry's copy then flies to the
  /// journal button before the name is written in the book.
  Ref<ui::Text> populateWithSelection;
  Ref<Actor> animalActor;               ///< optional: celebrates on confirming
  Ref<StateMachine> stateMachine;       ///< optional: hears "Named"
  Color normalButtonColor{1, 1, 1, 1};  ///< the confirm button's normal colour once confirming is possible
  EventList<> onComplete, onInsufficientWords;

  // ---- run time ----
  std::vector<Ref<WordSuggestion>> words;        ///< the floating words, oldest first
  std::vector<NameSuggestion> allSuggestions;    ///< built from the table at the start
  std::vector<NameSuggestion> selectedElements;  ///< newest first, at most three
  int suggestionIndex = 0;                       ///< position in allSuggestions of the last word spawned
  std::string nameSoFar;

  void ConfirmChoice();
  void ResetChoice();
  /// A floating word's life is over.
  void RemoveWord(Ref<WordSuggestion> word);
  /// A finger took a floating word.
  void SelectWord(Ref<WordSuggestion> word, NameSuggestion suggestion);
  /// A tap on a chip: words 0 and 1 go to the back of the queue (the next to be pushed out).
  void TapSelectedWord(int index);
  /// A chip dragged away: its word leaves the selection.
  void RemoveSelectedWord(int index);
  /// Spawns the next unselected suggestion as a floating word.
  void NextWord();
  /// Rebuilds the chips and the name; `removedIndex` (or -1) is the chip that floats away. Returns the
  /// newest word's chip, or the name bar when there is none, or null with no word selected.
  Object* BuildNameFromSelected(int removedIndex);

  /// The suggestions an animal's table entries give, in order (n = 0..2, then type), at most twelve.
  static std::vector<NameSuggestion> BuildSuggestions(const std::string& animal);
  /// The form a word takes before the name: an adjective as it is, a noun's "Noun_as_adj" entry, a
  /// verb's "Imperfect_Verb" entry.
  static std::string AdjectivalForm(const std::string& animal, const NameSuggestion& s);
  /// Writes the name into the journal book (when the scene has one) and the flag store.
  static void JournalStep(const std::string& animal, const std::string& name);

 protected:
  void OnEnable() override;

 private:
  Routine Suggest(double initialDelay);
  void RestartSuggesting(double delay);
  bool IsSelected(const NameSuggestion& s) const;
  void ApplyConfirmLook();
  void FloatAway(Object& chip);
  void RecordName();

  RoutineHandle suggesting_;
};

}  // namespace kavel
