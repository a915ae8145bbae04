#pragma once
// A line of the journal that shows the name the player gave an animal, or the name of a seed found, as
// the flag store holds it: "???" until the name is known, typed in letter by letter with a shader fade when
// the book asks, and struck out letter by letter for seeds.
//
// Flag keys: prefix + key holds the name ("Animal_Name_" + the animal's key, or "Seed_Name_" + the seed's
// name); prefix + "Faded_" + key holds "1" once a slot has struck the name out. The flag store lasts one
// run; the seeds' flags are also kept in the journal's seeds file (see SeedsFound in journal_files.h).
//
// The slot's picture takes the book's disabled material while the name is unknown or struck, with two
// shader values: "_EffectAmount" (1: the disabled look, 0: none) and "_BrightnessAmount" (the disabled
// material's own value up to 1).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace kavel {

class JournalBook;

class JournalAnimalName : public Component {
 public:
  /// Seconds between typed or struck characters.
  static constexpr double kStep = 0.05;
  /// Seconds the typed name stands before the slot closes the book, and from there to `onComplete`.
  static constexpr double kStand = 2, kAfterClosing = 0.5;
  /// How many steps a strike-out takes (eleven: 0 to 10 tenths).
  static constexpr int kStrikeSteps = 10;

  std::string entityTypePrefix = "Animal_Name_";
  std::string animal;    ///< the slot's key: the animal's or the seed's
  Ref<ui::Image> image;  ///< the slot's picture; found when enabled
  Ref<ui::Text> label;   ///< the slot's text; found when enabled

  /// Whether the slot shows its name struck out (never, for animals).
  virtual bool IsStruckOff();
  /// Types `name` in, then closes the book and runs `onComplete` (may be empty).
  virtual Routine FadeInName(std::string name, std::function<void()> onComplete);

  /// Starts FadeInName on the slot.
  void FillInName(std::string chosenName, std::function<void()> onComplete);
  /// Marks the name struck out and strikes it out, character by character.
  void FadeOut();

  /// `name` with U+0336 after each of its first characters: those whose index is less than the number of
  /// characters times `proportion`. A character is a whole code point with the combining marks after it,
  /// never a byte or half of one.
  static std::string Strikethrough(std::string_view name, float proportion);
  /// `name` split into whole characters, as Strikethrough counts them.
  static std::vector<std::string_view> Characters(std::string_view name);

  /// The slot's flag key, and the key of its struck-out mark.
  std::string NameKey() const { return entityTypePrefix + animal; }
  std::string FadedKey() const { return entityTypePrefix + "Faded_" + animal; }

 protected:
  void OnEnable() override;
  /// Sets the struck-out mark in the flag store.
  virtual void MarkStruck();
  /// The book this slot lies in: on its object or its nearest ancestor; null outside any book.
  JournalBook* Book() const;

 private:
  void ShowState();
  Routine DoFadeOut();
};

/// A seed's slot: also shows the seed's picture, and can show the name struck out.
class JournalSeedName : public JournalAnimalName {
 public:
  std::string seedImage;  ///< content key of the seed's picture; shown once the name is typed in

  bool IsStruckOff() override;
  Routine FadeInName(std::string name, std::function<void()> onComplete) override;

 protected:
  /// Also records the seed struck out in the journal's seeds file, so that it stays struck.
  void MarkStruck() override;
};

}  // namespace kavel
