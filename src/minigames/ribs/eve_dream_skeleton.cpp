/*
 * Builds a skeleton rib by rib from catches and plays its assembly once the energy is full. A
 * catch enters through CreateRib, which raises totalEnergy and then shows a rib or a fragment; a
 * miss enters through OnMissedNote and drops the ribs the energy does not cover. Full energy leads
 * to FlyRibsHome, which sends each caught rib back to the place stored at its first catch and sets
 * targetAssemblyTime, the value MaterialiseEve times itself by. OnEnable must run first, since it
 * sizes ribAngles and sets stepSize.
 */
#include "minigames/ribs/eve_dream_skeleton.h"

#include <algorithm>
#include <cmath>

#include "behaviours/motion/orbiter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"
#include "minigames/rhythm/generic_rhythm_note.h"
#include "minigames/ribs/rythm_game.h"

namespace kavel {

namespace {
const Color kWhite{1, 1, 1, 1};
/// Of a rib's worth: what the energy may fall short of a whole number of ribs by and still count it.
constexpr double kWorthTolerance = 1e-4;
}  // namespace

void EveDreamSkeleton::OnEnable() {
  for (const Ref<Object>& rib : ribs)
    if (Object* r = rib.get()) r->SetActive(false);
  if (!eveMaterial) {
    if (auto* renderer = GetComponent<SpriteRenderer>()) {
      renderer->material();  // its own copy, from now on also its shared material
      eveMaterial = renderer->sharedMaterial;
    }
  }
  if (eveMaterial) {
    eveMaterial->SetFloat(kDissolveAmount, 1);
  } else {
    log::Warning("{}: no material to dissolve Eve with (no eveMaterial and no sprite renderer)", Path());
  }
  ribPositions.clear();
  ribAngles.assign(ribs.size(), 0);
  totalEnergy = 0;
  // Eight ribs make a step of 12.5. With no ribs the full energy stands in, which avoids a
  // division by zero.
  stepSize = ribs.empty() ? kFullEnergy : kFullEnergy / static_cast<float>(ribs.size());
  if (debrisPrefab && !debris_) debris_ = debrisPrefab.LoadNow();
}

int EveDreamSkeleton::RibsWorth() const {
  if (!(stepSize > 0)) return 0;
  // With a step of 12.5, an energy of 37.499996 is 2.9999997 ribs; the tolerance lifts it over 3
  // before the floor.
  return static_cast<int>(std::floor(static_cast<double>(totalEnergy) / stepSize + kWorthTolerance));
}

void EveDreamSkeleton::CreateRib(int ribIndex) {
  RythmGame* game = adam.get();
  if (!game) {
    log::Error("{}: there is no ribs game (adam) to catch a rib from", Path());
    return;
  }
  if (ribIndex < 0 || ribIndex >= static_cast<int>(game->notes.size())) return;
  // Ends the run of misses. The overload that takes a position leaves the count alone.
  missedNotes = 0;
  GenericRhythmNote* note = game->notes[static_cast<size_t>(ribIndex)].get();
  const glm::vec3 from = note ? note->transform().position() : transform().position();
  CreateRib(ribIndex, from);
}

void EveDreamSkeleton::CreateRib(int ribIndex, glm::vec3 transitionFrom) {
  // Also rejects every index when ribs is empty, which the access to ribs[k] below depends on.
  if (ribIndex < 0 || ribIndex >= static_cast<int>(ribs.size())) return;
  RythmGame* game = adam.get();
  const int tuneLength = game ? static_cast<int>(game->tuneIndexes.size()) : 0;
  if (tuneLength == 0) {
    log::Error("{}: the ribs game's tune is empty, so a catch is worth nothing", Path());
    return;
  }
  // The energy is counted in whole catches of the tune: float steps of 100 / length would otherwise add
  // up to a hair under 100 for some lengths, and the skeleton would never be complete.
  const double worth = kFullEnergy / tuneLength;
  // Recovers the number of catches from the energy, this one included. For a tune of 7, the third
  // catch gives (28.57 + 14.29) / 14.29, rounded to 3, and an energy of 3 * 100 / 7; the seventh
  // gives exactly 100.
  const long catches = std::lround((static_cast<double>(totalEnergy) + worth) / worth);
  totalEnergy = static_cast<float>(
      std::min<double>(catches * static_cast<double>(kFullEnergy) / tuneLength, kFullEnergy));
  log::Info("Added energy! {}", totalEnergy);

  // At least 1, so that a first catch worth less than a rib still shows one: with 8 ribs and a
  // tune of 16 it adds 6.25 of the 12.5 needed.
  const size_t count = static_cast<size_t>(std::max(1, RibsWorth()));
  size_t k = 0;
  // Stops at the first hidden rib among those the energy covers, so a rib lost to a miss is
  // refilled before later ones. If none is hidden, k ends on the last one covered. A catch shows
  // one rib at most, even when it is worth two.
  while (k + 1 < ribs.size() && k + 1 < count) {
    Object* rib = ribs[k].get();
    if (rib && !rib->ActiveSelf()) break;
    ++k;
  }
  Object* rib = ribs[k].get();
  if (!rib) {
    log::Error("{}: rib {} of Eve's skeleton is gone", Path(), k);
  } else if (rib->ActiveSelf()) {
    ShowDebris(transitionFrom);
  } else {
    rib->SetActive(true);
    // Tweens left on the rib or its sprite would go on moving or fading it. The colour is reset
    // because a collapse leaves the sprite transparent.
    tween::Pause(*rib);
    if (auto* sprite = rib->GetComponent<SpriteRenderer>()) {
      tween::Pause(*sprite);
      sprite->color = kWhite;
    }
    // Must come before the rib is moved to transitionFrom, and happens once per rib: at a later
    // catch the rib no longer stands at its place.
    if (!PlaceOf(*rib)) {
      ribPositions.push_back({{}, Ref<Object>(rib), rib->transform().position()});
      // fmod keeps the sign, so -30 stays -30 and becomes 330 below.
      float angle = std::fmod(rib->transform().localEulerAngles().z, 360.f);
      if (angle < 0) angle += 360;
      if (k < ribAngles.size()) ribAngles[k] = angle;
      log::Info("Storing rib angle {} for rib {} ({})", angle, k, rib->Name());
    }
    rib->transform().SetPosition(transitionFrom);
    if (auto* orbiter = rib->GetComponent<Orbiter>()) orbiter->SetEnabled(true);
  }

  if (totalEnergy >= kFullEnergy) {
    log::Info("Eve skeleton complete!");
    FlyRibsHome();
  }
}

// The pointer leads into ribPositions and is good until that list next grows or is cleared. Null
// means the rib has not been caught since enabling.
const RibPosition* EveDreamSkeleton::PlaceOf(const Object& rib) const {
  for (const RibPosition& p : ribPositions)
    if (p.rib.get() == &rib) return &p;
  return nullptr;
}

void EveDreamSkeleton::ShowDebris(glm::vec3 at) {
  if (!debris_ || !debris_->Root()) {
    if (debrisPrefab) log::Error("{}: cannot copy the fragment \"{}\"", Path(), debrisPrefab.Key());
    return;
  }
  Object* copy = Object::Copy(*debris_->Root(), &object());
  copy->transform().SetPosition(at);
  copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (auto* orbiter = copy->GetComponent<Orbiter>()) {
    Object* first = ribs.empty() ? nullptr : ribs.front().get();
    orbiter->target = Ref<Object>(first ? first : &object());
  }
  if (auto* sprite = copy->GetComponent<SpriteRenderer>()) {
    // The fade outlives this call, so its callbacks hold Refs and check them rather than keep raw
    // pointers.
    Ref<SpriteRenderer> s(sprite);
    Ref<Object> fragment(copy);
    // Faded out, the fragment has nothing more to show: it goes, rather than circle unseen for ever.
    tween::Fade(
        sprite, [s] { return s ? s->color : kWhite; },
        [s](Color c) {
          if (s) s->color = c;
        },
        0, kDebrisFadeSeconds)
        .OnComplete(this, [fragment] {
          if (fragment) Object::Destroy(fragment.get());
        });
  }
}

void EveDreamSkeleton::FadeSprite(Object& o, float alpha, float seconds) {
  auto* sprite = o.GetComponent<SpriteRenderer>();
  if (!sprite) return;
  Ref<SpriteRenderer> s(sprite);
  tween::Fade(
      sprite, [s] { return s ? s->color : kWhite; },
      [s](Color c) {
        if (s) s->color = c;
      },
      alpha, seconds);
}

void EveDreamSkeleton::FlyRibsHome() {
  float longest = 0;
  for (size_t k = 0; k < ribs.size(); ++k) {
    Object* rib = ribs[k].get();
    if (!rib) continue;
    if (!rib->ActiveSelf()) {
      rib->SetActive(true);
      // Made transparent first, so that the fade starts from nothing instead of from a fully
      // visible rib.
      if (auto* sprite = rib->GetComponent<SpriteRenderer>()) sprite->color.w = 0;
      FadeSprite(*rib, 1, kFadeInSeconds);
    } else {
      // A rib still tumbling from a miss would vanish when its fall ends, and leave a gap in the finished
      // skeleton: its fall stops here and it brightens again on its way home.
      tween::Pause(*rib);
      if (auto* sprite = rib->GetComponent<SpriteRenderer>()) {
        tween::Pause(*sprite);
        if (sprite->color.w < 1) FadeSprite(*rib, 1, kFadeInSeconds);
      }
    }
    // The orbiter must let go before the flight starts, or both would steer the rib's position.
    if (auto* orbiter = rib->GetComponent<Orbiter>()) orbiter->SetEnabled(false);
    const RibPosition* place = PlaceOf(*rib);
    // A rib without a stored place was never moved by a catch, so it fades in where it stands and
    // adds nothing to the assembly time.
    if (!place) continue;
    // A rib 1.5 units away takes 6 seconds. Its turn uses the same time, so both end together.
    const float seconds = kHomeSecondsPerUnit * glm::distance(rib->transform().position(), place->position);
    tween::Move(*rib, place->position, seconds);
    const float angle = k < ribAngles.size() ? ribAngles[k] : 0;
    log::Info("Re-rotating rib angle to {} for {}", angle, rib->Name());
    tween::RotateLocal(*rib, glm::vec3(0, 0, angle), seconds);
    longest = std::max(longest, seconds);
  }
  if (RythmGame* game = adam.get()) game->SetEnabled(false);
  // Set before onComplete is invoked, because MaterialiseEve may be bound to it and reads this
  // time.
  targetAssemblyTime = static_cast<float>(clock::Time()) + longest;
  onComplete();
}

void EveDreamSkeleton::OnMissedNote() {
  ++missedNotes;
  log::Warning("Lost energy! {} ({} in a row)", totalEnergy, missedNotes);
  // The energy itself is not reduced. With 8 ribs and a tune of 16, a miss after one catch (6.25)
  // finds a worth of 0 and drops rib 0; after two catches (12.5) rib 0 stays.
  for (size_t k = static_cast<size_t>(std::max(0, RibsWorth())); k < ribs.size(); ++k)
    if (Object* rib = ribs[k].get()) Collapse(*rib);
}

void EveDreamSkeleton::Collapse(Object& rib) {
  if (!rib.ActiveSelf()) return;
  if (auto* orbiter = rib.GetComponent<Orbiter>()) orbiter->SetEnabled(false);
  Ref<Object> fallen(&rib);
  // Axis 1 is y, and the drop counts from wherever the rib is now. Until the fall ends the rib
  // stays active, so CreateRib still takes it as present; once hidden it can be brought back.
  tween::MoveAxis(rib, 1, -kCollapseDrop, kCollapseSeconds).SetRelative().OnComplete(this, [fallen] {
    if (fallen) fallen->SetActive(false);
  });
  FadeSprite(rib, 0, kCollapseSeconds);
}

void EveDreamSkeleton::MaterialiseEve() {
  // The tween's callbacks share ownership through this copy, so the material lives as long as they
  // do.
  std::shared_ptr<Material> material = eveMaterial;
  if (!material) {
    log::Warning("{}: no material to show Eve with", Path());
    return;
  }
  Tween show = tween::To(
      this, [material] { return material->GetFloat(kDissolveAmount); },
      [material](float v) { material->SetFloat(kDissolveAmount, v); }, 0, kMaterialiseSeconds);
  // If the last rib needs 10 seconds from time 100, the delay is 110 - 103 = 7 and the dissolve
  // runs from 107 to 110. If it needs 2, the dissolve starts at once and ends a second after the
  // rib arrives.
  const float now = static_cast<float>(clock::Time());
  // Timed so that Eve is whole just as the last rib arrives.
  if (targetAssemblyTime > now + kMaterialiseSeconds)
    show.SetDelay(targetAssemblyTime - (now + kMaterialiseSeconds));
}

KAVEL_RECORD(RibPosition) {
  FIELD(rib);
  FIELD(position);
}

KAVEL_COMPONENT(EveDreamSkeleton) {
  FIELD(ribs);
  FIELD(adam).Required();
  FIELD(onComplete);
  FIELD(debrisPrefab);
  FIELD(eveMaterial);
  FIELD(ribPositions);
  FIELD(ribAngles);
  FIELD(missedNotes);
  FIELD(totalEnergy);
  FIELD(stepSize);
  FIELD(targetAssemblyTime);
  // CreateRib is overloaded, so each registration spells out the signature it means.
  OPERATION_AS(CreateRib, void(int));
  OPERATION_AS(CreateRib, void(int, glm::vec3));
  OPERATION(OnMissedNote);
  OPERATION(MaterialiseEve);
}

}  // namespace kavel
