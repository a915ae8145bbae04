#pragma once
// A place where an animal hides: a bush, a rock, a tuft of tall grass. Its animal stays inactive until a
// pick reveals it; two places with the same `animalName` hide a pair. The place's own object carries the
// collider that takes the pick (switched off once the pair is matched) and may carry the sprite that is
// dimmed once the pair has been found.
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class AnimalsPairGame;

class AnimalHidingPlace : public Component {
 public:
  Ref<Object> animal;      ///< the animal hidden here, inactive until revealed
  std::string animalName;  ///< the kind of animal: two places with the same name form a pair

  void ShowAnimal();
  void HideAnimal();
  /// Whether this place's pair has been found (its animal is on its way to the ark, or there).
  bool Matched() const { return matched_; }

 private:
  friend class AnimalsPairGame;
  bool matched_ = false;
  /// Counts the picks of this place, so that a hiding planned after a mismatch can tell whether the
  /// place was picked again since (its animal must then stay out).
  uint64_t picks_ = 0;
};

}  // namespace kavel
