/*
 * Runs two chains that meet at the squasher object. OnRotate switches it on and restarts a short
 * countdown that switches it off; SquashOlive counts olives and starts Juice once the count
 * reaches olivesToJuice. Juice waits, fires the callback and takes one set off the count. The
 * count survives a disable, which lets OnEnable start an interrupted juicing again.
 */
#include "minigames/olive_press/olive_press.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/physics/colliders.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_source.h"
#include "minigames/olive_press/gethsemane_olive.h"

namespace kavel {
namespace {

constexpr float kFullTurn = 6.2831855f;  ///< radians

}  // namespace

void OlivePress::Start() {
  rollerOffset = 0;
  if (rollerMaterial) rollerMaterial->SetFloat(kOffset, rollerOffset);
}

void OlivePress::OnEnable() {
  // A juicing cut short by the press going away is told once it is back.
  if (olivesToJuice > 0 && olivesJuiced >= olivesToJuice && !juicing_) juicing_ = StartRoutine(Juice());
}

void OlivePress::OnDisable() {
  stopping_.Stop();
  juicing_.Stop();
  // The pending stop goes with the press, so the area and the sound are stopped now, not left running.
  SetRolling(false);
}

void OlivePress::SetRolling(bool rolling) {
  if (AudioSource* sound = rotateSound.get()) sound->object().SetActive(rolling);
  if (Object* area = squasher.get()) area->SetActive(rolling);
}

void OlivePress::OnRotate(float angle) {
  if (angle == 0) return;
  SetRolling(true);
  // Each step replaces the pending stop, so a continuous twist keeps the area on until 0.2 seconds
  // after its last step.
  stopping_.Stop();
  stopping_ = StartRoutine(StopSoon());
  // Tested after the area is switched on: a factor of 0 holds only the texture still, and the
  // division below is never reached.
  if (rollerFactor == 0) {
    log::Warning("Olive press {} has a roller factor of 0: the roller does not roll", Name());
    return;
  }
  // With a factor of 360, a step of 90 adds 0.25 and a step of -90 takes it back.
  rollerOffset += angle / rollerFactor;
  if (rollerMaterial) rollerMaterial->SetFloat(kOffset, rollerOffset);
}

Routine OlivePress::StopSoon() {
  co_await Seconds(kStopSeconds);
  SetRolling(false);
}

void OlivePress::ShowJuice() {
  if (Animator* animator = juiceAnimator.get()) animator->SetInteger(juiceAnimatorProperty, olivesJuiced);
}

void OlivePress::SquashOlive(Ref<Object> olive) {
  Object* o = olive.get();
  // Only an olive, and only once: a second contact in the frame of its squashing would count it twice.
  if (!o || o->IsDestroyed() || !o->GetComponent<GethsemaneOlive>()) return;
  if (std::shared_ptr<Template> stored = squashedOlivePrefab.LoadNow(); stored && stored->Root()) {
    // Without a sprite the mark is skipped, but the olive is still destroyed and counted.
    if (!stored->Root()->GetComponent<SpriteRenderer>()) {
      log::Error("{}: the squashed olive \"{}\" has no SpriteRenderer", Path(), squashedOlivePrefab.Key());
    } else {
      Object* mark = stored->Instantiate(object().Parent());
      mark->transform().SetPosition(o->transform().position());
      float degrees = random().Range(0.f, 360.f);
      mark->transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    }
  }
  Object::Destroy(o);
  ++olivesJuiced;
  ShowJuice();
  log::Info("Olive press {} squashed {} ({} of {})", Name(), o->Name(), olivesJuiced, olivesToJuice);
  // Equality picks out the olive that completes a set: with 4 per juicing, a fifth squashed during
  // the wait only raises the count.
  if (olivesToJuice > 0 && olivesJuiced == olivesToJuice && !juicing_) juicing_ = StartRoutine(Juice());
}

Routine OlivePress::Juice() {
  co_await Seconds(kJuiceSeconds);
  log::Info("Olive press {} juiced", Name());
  onJuicedCallback();
  // With 4 per juicing, a count of 9 drops to 5, which juices again after another wait, and then
  // to 1.
  olivesJuiced = std::max(0, olivesJuiced - olivesToJuice);
  ShowJuice();
  // Enough olives for another juicing were squashed while this one waited: it follows.
  if (olivesJuiced >= olivesToJuice) {
    co_await Juice();
  }
}

void OlivePress::DropOlive(Ref<Object> olive) {
  Object* o = olive.get();
  if (!o || o == &object()) return;
  float r = random().Range(innerRadius, outerRadius);
  float theta = random().Range(0.f, kFullTurn);
  glm::vec2 centre(0);
  if (auto* circle = GetComponent<CircleCollider2D>()) centre = circle->offset;
  // The parent comes first because the position below is in the press's local space.
  o->SetParent(&object());
  o->transform().SetLocalPosition(
      glm::vec3(r * std::cos(theta) + centre.x, r * std::sin(theta) + centre.y, 0));
  log::Info("Olive {} dropped into press {}", o->Name(), Name());
}

KAVEL_COMPONENT(OlivePress) {
  FIELD(rotateSound);
  FIELD(squasher);
  FIELD(juiceAnimator);
  FIELD(juiceAnimatorProperty);
  FIELD(onJuicedCallback);
  FIELD(olivesToJuice);
  FIELD(rollerMaterial);
  FIELD(rollerFactor);
  FIELD(outerRadius);
  FIELD(innerRadius);
  FIELD(squashedOlivePrefab);
  FIELD(olivesJuiced);
  FIELD(rollerOffset);
  OPERATION(OnRotate);
  OPERATION(SquashOlive);
  OPERATION(DropOlive);
}

}  // namespace kavel
