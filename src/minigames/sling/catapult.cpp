/*
 * Turns the pull on a handle into a force from 0 to 1 and an angle, and shoots a seed with them.
 * Start measures the sling at rest, which ForceOf and BendBand later measure against. While the
 * handle is held, Update stores the pull in lastForce and lastAngle and redraws the preview;
 * FireCatapult reads that stored pair, not the handle, and a further shot without a new pull
 * reuses it. After a shot the handle glides home, the bands following it, and ReloadSoon brings
 * the seed back into the sling.
 */
#include "minigames/sling/catapult.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "behaviours/sound/random_audio.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline.h"
#include "engine/touch/select_by_finger.h"

namespace kavel {
namespace {

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// The unit vector for an angle counted anticlockwise from +x: 0 gives (1, 0), 90 gives (0, 1).
glm::vec2 Direction(float degrees) {
  const float r = glm::radians(degrees);
  return {std::cos(r), std::sin(r)};
}

/// The distance from a band's post to its first child, or 0 when it has none.
float BandLength(const Object* band) {
  if (!band || band->Children().empty()) return 0;
  return glm::length(band->Children().front()->transform().position() - band->transform().position());
}

}  // namespace

void Catapult::Start() {
  if (slingBone1 && slingBone2) {
    slingBoneLength1 = BandLength(slingBone1.get());
    slingBoneLength2 = BandLength(slingBone2.get());
  }
  // Must come before the offset below, which is measured from this position.
  if (Selectable* handle = controlPoint.get()) restPosition = handle->transform().position();
  // Off by a unit on every axis, so that the first frame bends the bands to where the handle is.
  lastControlPosition = restPosition + glm::vec3(1);
  if (Object* exit = exitPosition.get())
    offsetAtRest = glm::distance(restPosition, exit->transform().position());
  if (Spline* preview = pathPreviewSpline.get()) preview->object().SetActive(false);
  if (Spline* previous = previousPathSpline.get()) previous->object().SetActive(false);
}

glm::vec3 Catapult::Anchor() const {
  if (Object* exit = exitPosition.get()) return exit->transform().position();
  return restPosition;
}

// Only the pull beyond the rest offset counts. With offsetAtRest 1 and MAX_DISTANCE 4, a length of
// 3 gives (3 - 1) / 4 = 0.5; a length under 1 gives 0, and one over 5 gives 1.
float Catapult::ForceOf(float length) const {
  const float beyondRest = length - offsetAtRest;
  // A sling that needs no pull at all: any pull past the rest pull is a full one.
  if (MAX_DISTANCE <= 0) return beyondRest > 0 ? 1.f : 0.f;
  return std::clamp(beyondRest / MAX_DISTANCE, 0.f, 1.f);
}

void Catapult::Update() {
  Selectable* handle = controlPoint.get();
  if (!handle) return;
  const glm::vec3 at = handle->transform().position();
  if (handle->IsSelected()) {
    // Taken again on its way home: the finger has it now.
    if (reset_) reset_.Kill();
    const glm::vec2 d = glm::vec2(at) - glm::vec2(Anchor());
    const float force = ForceOf(glm::length(d));
    // Both parts are negated because the shot goes opposite to the pull: a handle at (-3, -4) from
    // the anchor gives atan2(4, 3), about 53 degrees, up and to the right.
    const float angle = glm::degrees(std::atan2(-d.y, -d.x));
    // An exact comparison is enough here: a handle held still yields the same numbers, so nothing
    // is logged or redrawn.
    if (force != lastForce || angle != lastAngle) {
      log::Info("Catapult force={}; angle={}", force, angle);
      DrawFlight(pathPreviewSpline.get(), force, angle);
      // Sounds only on the upward crossing: with a threshold of 0.5, going from 0.4 to 0.6 plays
      // it, and going on to 0.7 does not.
      if (lastForce < pullBackSoundThreshold && pullBackSoundThreshold <= force)
        if (RandomAudioClip* sound = pullBackSound.get()) sound->PlaySound();
      lastForce = force;
      lastAngle = angle;
      ShowSeedInSling(true);
    }
  }
  const glm::vec3 moved = at - lastControlPosition;
  // Runs whether or not the handle is held, so the bands also follow it home. The limit is on the
  // squared distance, and lastControlPosition moves only after a bend, so slow drift adds up until
  // it counts.
  if (glm::dot(moved, moved) >= kBendEpsilon) {
    BendBands();
    lastControlPosition = at;
  }
}

void Catapult::BendBands() {
  BendBand(slingBone1.get(), slingBoneLength1);
  BendBand(slingBone2.get(), slingBoneLength2);
}

// Stretches and turns a band so that it reaches from its post to the seed in the sling; without
// that seed it stays as it is.
void Catapult::BendBand(Object* band, float restLength) {
  SpriteRenderer* seed = seedInSling.get();
  if (!band || !seed) return;
  const glm::vec2 d = glm::vec2(seed->transform().position()) - glm::vec2(band->transform().position());
  const float length = glm::length(d);
  // A band of no rest length cannot be stretched by a ratio: it keeps its scale and only turns.
  if (restLength > 0) {
    glm::vec3 scale = band->transform().localScale();
    // Set from the rest length rather than multiplied onto the old scale, so repeated bends don't
    // build up: a rest length of 2 and a seed 3 away give 1.5 each time.
    band->transform().SetLocalScale(glm::vec3(length / restLength, scale.y, scale.z));
  }
  const float degrees = length > 0 ? glm::degrees(std::atan2(d.y, d.x)) : 0.f;
  band->transform().SetRotation(AboutZ(degrees));
}

void Catapult::DrawFlight(Spline* spline, float force, float angle) {
  if (!spline) return;
  const glm::vec3 exit = Anchor();
  const glm::vec2 dir = Direction(angle);
  // Both later points scale with the force; the drop is a fixed amount taken off the end's height,
  // which bends the path. At force 0 the middle point falls on the exit.
  const glm::vec3 world[3] = {
      exit,
      exit + glm::vec3(kPreviewMiddle * force * dir, 0),
      exit + glm::vec3(kPreviewEnd * force * dir.x, kPreviewEnd * force * dir.y - kPreviewDrop, 0),
  };
  spline->points.resize(3);
  for (int i = 0; i < 3; ++i)
    spline->points[i].position = spline->transform().InverseTransformPoint(world[i]);
  spline->Rebuild();
  spline->object().SetActive(true);
}

void Catapult::ShowSeedInSling(bool shown) {
  if (SpriteRenderer* seed = seedInSling.get()) seed->SetEnabled(shown);
}

void Catapult::FireCatapult() {
  log::Info("Fire!");
  // Released before any pull was read: the shot has no strength, and must not fly backwards.
  const float force = std::max(lastForce, 0.f);
  if (Selectable* handle = controlPoint.get()) {
    // An earlier glide home must end first, or two tweens would move the handle at once.
    if (reset_) reset_.Kill();
    reset_ = tween::Move(handle->object(), restPosition, resetDuration);
  }
  if (RandomAudioClip* sound = fireSound.get()) sound->PlaySound();
  if (std::shared_ptr<Template> stored = seedPrefab.LoadNow(); stored && stored->Root()) {
    // Under the stage, so that seeds in flight go with it.
    Object* seed = stored->Instantiate(object().Root());
    if (seed) {
      seed->transform().SetPosition(Anchor());
      // Turned to the shot's angle, so the seed's own x axis points along its flight.
      seed->transform().SetRotation(AboutZ(lastAngle));
      if (auto* body = seed->GetComponent<Rigidbody2D>()) {
        body->AddForce(rigidBodyForceFactor * force * Direction(lastAngle));
        body->AddTorque(defaultTorque);
      } else {
        log::Warning("{}: the seed \"{}\" has no Rigidbody2D to shoot", Path(), seedPrefab.Key());
      }
    }
  }
  ShowSeedInSling(false);
  // A wait left from an earlier shot is stopped, or it would show the seed too soon after this
  // one.
  reload_.Stop();
  reload_ = StartRoutine(ReloadSoon());
  if (Spline* preview = pathPreviewSpline.get()) preview->object().SetActive(false);
  // The same force and angle as the shot, drawn on the second spline, so the path stays visible
  // while the next pull is previewed on the first.
  DrawFlight(previousPathSpline.get(), force, lastAngle);
  onFire();
}

Routine Catapult::ReloadSoon() {
  co_await Seconds(kReloadSeconds);
  ShowSeedInSling(true);
}

KAVEL_COMPONENT(Catapult) {
  FIELD(controlPoint);
  FIELD(restPosition);
  FIELD(lastControlPosition);
  FIELD(resetDuration);
  FIELD(MAX_DISTANCE);
  FIELD(rigidBodyForceFactor);
  FIELD(defaultTorque);
  FIELD(exitPosition);
  FIELD(offsetAtRest);
  FIELD(seedPrefab);
  FIELD(seedInSling);
  FIELD(slingBone1);
  FIELD(slingBone2);
  FIELD(slingBoneLength1);
  FIELD(slingBoneLength2);
  FIELD(pathPreviewSpline);
  FIELD(previousPathSpline);
  FIELD(lastForce);
  FIELD(lastAngle);
  FIELD(onFire);
  FIELD(pullBackSound);
  FIELD(fireSound);
  FIELD(pullBackSoundThreshold);
  OPERATION(FireCatapult);
}

}  // namespace kavel
