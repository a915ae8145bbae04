#pragma once
// The slot naming game, on the interface canvas. One suggested word at a time shows at a random spot and
// plays its tween; when the tween ends another word shows. A tap on the word puts it into the next of
// the slots; once every slot is full, the next word pushes the oldest out of the slots and back into the
// pool. Confirming writes the name into the chapter journal as the label of the animal's photograph,
// opens the journal on that chapter, sets the flag "Animal_Name_" + the animal's name, and ends the game.
//
//   NamingAnimalsV2:
//     animalName: Fish                       # its name keys the table, the journal element and the flag
//     myCanvas: Words                        # the words are copied under it
//     suggestedWord: Words/Word              # a template: a Text, a Button and a TweenAnimation
//     ChosenWordsPrefab: Slots/Slot          # one slot, with an empty Text
//     ChosenWordsUI: Slots                   # a HorizontalLayoutGroup
//     readyToCommit: Confirm                 # trigger "showswipe" after each choice
//     relatedChapter: data/chapters/animals
//     onComplete: ["..."]
//
// The game sets itself up once, in its first frame, and is not set up again when it is activated after a
// confirm. Suggestions come from the table "AnimalNames": ANIMAL_Type_n for n = 0..2 and the types
// Adjective, Noun, Verb and Name; the table should give more suggestions than there are slots. When the
// pool has run dry (every suggestion is in a slot) no word shows until a choice gives one back.
#include <string>
#include <vector>

#include "core/actors/entity.h"
#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/type.h"
#include "engine/sound/global_parameter_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "journal/chapters/journal_v2.h"

namespace kavel {

class NamingAnimalsV2 : public Component {
 public:
  /// The animal. Its name keys the table, the journal element and the flag; its number picks its
  /// picture from `animalSprites` and is the value of the global sound parameter.
  KAVEL_NESTED_ENUM(ANIMALPARAMS, JustLooking, Otters, Mandrill, Fish, Elephant, Yak, Bird, Bird2)

  /// One suggestion from the table.
  struct NameSuggestion : Record {
    int wordType = 0;         ///< 0 Adjective, 1 Noun, 2 Verb, 3 Name
    int suggestionIndex = 0;  ///< 0..2: the number in the table key
    std::string word;
  };

  static constexpr const char* kTable = "AnimalNames";
  static constexpr const char* kTypeWords[] = {"Adjective", "Noun", "Verb", "Name"};
  static constexpr int kIndicesPerType = 3;
  static constexpr const char* kFlagPrefix = "Animal_Name_";
  static constexpr const char* kReadyTrigger = "showswipe";
  static constexpr const char* kCelebrate = "Celebrate";

  ANIMALPARAMS animalName = ANIMALPARAMS::JustLooking;
  int numberOfParts = 3;  ///< slots
  Ref<Object> myCanvas;   ///< the canvas element the suggested words are copied under
  Ref<ui::Image> myBackgroundImage;
  std::string myBackgroundSprite;  ///< shown on myBackgroundImage at the start; "" leaves it
  Ref<ui::Image> myAnimalImage;
  std::vector<std::string> animalSprites;  ///< by the animal's number; "" or past the end leaves the image
  /// Disabled in stage data: the game gives it the animal's number and enables it at the start.
  Ref<GlobalParameterTrigger> globalParameterTrigger;
  Ref<Object> suggestedWord;      ///< template of a word: a Text, a Button and a TweenAnimation in its tree
  Ref<Object> ChosenWordsPrefab;  ///< template of one slot, with a Text that shows nothing
  Ref<ui::HorizontalLayoutGroup> ChosenWordsUI;  ///< the slot row; its Texts are the slots, in order
  Ref<Animator> readyToCommit;                   ///< trigger "showswipe" after each choice
  ChapterRef relatedChapter;                     ///< the chapter of the animal photographs
  Ref<Actor> animalActor;                        ///< optional: celebrates on confirming
  EventList<> onComplete;                        ///< on confirming, before the journal is written

  // Run-time state.
  std::vector<NameSuggestion> allSuggestions;
  std::vector<Ref<Object>> uiSuggestions;  ///< the pool of word objects
  int suggestionIndex = -1;                ///< the pool position shown; -1: none
  int ChosenIndex = 0;                     ///< the next slot to fill

  /// Hides the word shown and shows another at a random spot; nothing shows while the pool is empty.
  void NextSuggestion();
  /// Writes the name in the slots into the journal and the flags, and ends the game.
  void ConfirmChoice();
  /// What a tap on a word of the pool does: the word goes into the next slot.
  void ChooseWord(Ref<Object> word);

  /// The animal's name ("Fish").
  std::string AnimalKey() const;
  static std::string AnimalKey(ANIMALPARAMS animal);
  /// The texts of the slots, left to right, joined by spaces.
  std::string NameSoFar() const;
  /// The word shown now, or null.
  Object* ShownWord() const;

 protected:
  void Start() override;

 private:
  void SetUp();
  void BuildSuggestions();
  Object* MakeWordObject(const std::string& word);
  std::vector<ui::Text*> SlotTexts() const;
  void OnWordTweenDone();
};

}  // namespace kavel
