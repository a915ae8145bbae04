#pragma once
// A memory game of pairs: animals hide in places (AnimalHidingPlace), a first pick shows one, a second
// pick shows another. Two of a kind walk to the ark together, and every pair that arrives raises the flag
// a level; the last level completes the game. Two that differ hide again after a moment.
//
// A pick starts a new pair at once, while the last pair is still showing or walking; what happens to a
// pair later never touches a place that has been picked again in the meantime.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace kavel {

class AnimalHidingPlace;
class AudioSource;

class AnimalsPairGame : public Component {
 public:
  int state = 0;                         ///< 0: waiting for the first pick; 1: for the second
  Ref<AnimalHidingPlace> currentAnimal;  ///< the first pick, while waiting for the second
  Ref<Object> ark;                       ///< where matched animals walk; none: they just hide
  Ref<AudioSource> successSound;         ///< played on a match
  Ref<AudioSource> failSound;            ///< played on a mismatch
  std::vector<Ref<Object>> flagLevels;   ///< one flag picture per level, level 0 first
  int animalsInArk = 0;                  ///< animals that have arrived
  EventList<> onComplete;                ///< the flag reached its last level

  /// A pick of a hiding place. Ignored while this component is disabled or its object inactive, and
  /// for a place whose pair has been found already.
  void TryHidingPlace(Ref<AnimalHidingPlace> place);

  /// Seconds from a mismatch to the hiding of both animals.
  static constexpr float kMismatchSeconds = 1.5f;
  /// Seconds from a match to the dimming of both places and the walk to the ark.
  static constexpr float kMatchSeconds = 2;
  /// World units per second of the walk to the ark.
  static constexpr float kWalkSpeed = 1;

 private:
  Routine Arrive(Ref<AnimalHidingPlace> first, Ref<AnimalHidingPlace> second);
  Routine HideAgain(Ref<AnimalHidingPlace> first, uint64_t firstPicks, Ref<AnimalHidingPlace> second,
                    uint64_t secondPicks);
  void WalkToArk(AnimalHidingPlace& place);
  void ReachedArk(Ref<Object> animal);
};

}  // namespace kavel
