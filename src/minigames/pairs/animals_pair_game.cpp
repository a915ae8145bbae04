#include "minigames/pairs/animals_pair_game.h"

#include <algorithm>

#include "core/actors/entity.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_source.h"
#include "minigames/pairs/animal_hiding_place.h"

namespace kavel {
namespace {

/// The alpha of a place whose pair has been found.
constexpr float kDimmedAlpha = 0.5f;

void Play(const Ref<AudioSource>& sound) {
  if (AudioSource* s = sound.get()) s->Play();
}

}  // namespace

void AnimalsPairGame::TryHidingPlace(Ref<AnimalHidingPlace> pick) {
  AnimalHidingPlace* place = pick.get();
  if (!place || !IsActiveAndEnabled()) return;
  // A found pair's places stay out of the game, whatever calls this (their colliders are off, but stage
  // data may bind a pick to something else).
  if (place->matched_) return;

  if (state == 0) {
    ++place->picks_;
    currentAnimal = pick;
    place->ShowAnimal();
    state = 1;
    log::Info("AnimalsPairGame {}: first pick {} ({})", Name(), place->Name(), place->animalName);
    return;
  }

  AnimalHidingPlace* first = currentAnimal.get();
  if (first == place) return;  // the same place again: keep waiting for a second
  ++place->picks_;
  place->ShowAnimal();
  state = 0;
  currentAnimal.Reset();
  // The first pick was destroyed meanwhile: this pick starts the pair afresh.
  if (!first) {
    currentAnimal = pick;
    state = 1;
    return;
  }

  if (first->animalName == place->animalName) {
    log::Info("AnimalsPairGame {}: {} and {} are a pair of {}", Name(), first->Name(), place->Name(),
              place->animalName);
    Play(successSound);
    StartRoutine(Arrive(first, place));
  } else {
    log::Info("AnimalsPairGame {}: {} and {} differ", Name(), first->Name(), place->Name());
    Play(failSound);
    StartRoutine(HideAgain(first, first->picks_, place, place->picks_));
  }
}

Routine AnimalsPairGame::Arrive(Ref<AnimalHidingPlace> first, Ref<AnimalHidingPlace> second) {
  for (const Ref<AnimalHidingPlace>& p : {first, second}) {
    p->matched_ = true;
    if (auto* collider = p->GetComponent<Collider2D>()) collider->SetEnabled(false);
  }
  co_await Seconds(kMatchSeconds);
  for (const Ref<AnimalHidingPlace>& p : {first, second}) {
    AnimalHidingPlace* place = p.get();
    if (!place) continue;
    if (auto* sprite = place->GetComponent<SpriteRenderer>()) sprite->color.w = kDimmedAlpha;
    WalkToArk(*place);
  }
}

Routine AnimalsPairGame::HideAgain(Ref<AnimalHidingPlace> first, uint64_t firstPicks,
                                   Ref<AnimalHidingPlace> second, uint64_t secondPicks) {
  co_await Seconds(kMismatchSeconds);
  // A place picked again since (the first of a new pair, or matched) keeps its animal out: hidden, a
  // matched animal would never reach the ark, and the flag could never reach the top.
  if (AnimalHidingPlace* p = first.get(); p && !p->matched_ && p->picks_ == firstPicks) p->HideAnimal();
  if (AnimalHidingPlace* p = second.get(); p && !p->matched_ && p->picks_ == secondPicks) p->HideAnimal();
}

void AnimalsPairGame::WalkToArk(AnimalHidingPlace& place) {
  Object* animal = place.animal.get();
  if (!animal) return;
  Object* to = ark.get();
  if (!to) {
    animal->SetActive(false);
    return;
  }
  // Shown as it sets off: an animal that is not active would never take a step.
  animal->SetActive(true);
  auto* walk = animal->AddComponent<WalkToPosition>();
  walk->speed = kWalkSpeed;
  walk->targetPosition = to->transform().position();
  Ref<AnimalsPairGame> self(this);
  Ref<Object> who(animal);
  walk->onComplete.AddListener(this, [self, who] {
    if (self) self->ReachedArk(who);
  });
  log::Info("AnimalsPairGame {}: {} walks to {}", Name(), animal->Name(), to->Name());
}

void AnimalsPairGame::ReachedArk(Ref<Object> animal) {
  if (Object* a = animal.get()) a->SetActive(false);
  ++animalsInArk;
  log::Info("AnimalsPairGame {}: {} animals in the ark", Name(), animalsInArk);
  if (animalsInArk % 2 != 0) return;
  const int level = animalsInArk / 2;
  const int levels = static_cast<int>(flagLevels.size());
  for (int i = 0; i <= level && i < levels; ++i)
    if (Object* flag = flagLevels[static_cast<size_t>(i)].get()) flag->SetActive(i == level);
  if (level == levels - 1) {
    log::Info("AnimalsPairGame {}: the flag is at the top", Name());
    onComplete();
  }
}

KAVEL_COMPONENT(AnimalsPairGame) {
  FIELD(state);
  FIELD(currentAnimal);
  FIELD(ark);
  FIELD(successSound);
  FIELD(failSound);
  FIELD(flagLevels);
  FIELD(animalsInArk);
  FIELD(onComplete);
  OPERATION(TryHidingPlace);
}

}  // namespace kavel
