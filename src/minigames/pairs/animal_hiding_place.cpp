/*
 * Switches the hidden animal's object on and off; when the reference yields no animal, both calls
 * do nothing.
 */
#include "minigames/pairs/animal_hiding_place.h"

namespace kavel {

void AnimalHidingPlace::ShowAnimal() {
  if (Object* a = animal.get()) a->SetActive(true);
}

void AnimalHidingPlace::HideAnimal() {
  if (Object* a = animal.get()) a->SetActive(false);
}

KAVEL_COMPONENT(AnimalHidingPlace) {
  FIELD(animal);
  FIELD(animalName);
  OPERATION(ShowAnimal);
  OPERATION(HideAnimal);
}

}  // namespace kavel
