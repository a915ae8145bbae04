/*
 * Turns each finger update on a path into a fraction along its spline, which moves an animator's
 * recorded timeline and goes out to event listeners. TrackTrace does the work and depends on state
 * kept between calls: whether a trace has begun, and the last fraction accepted. ResetScrub clears
 * that state, whether the finger lifts, strays or jumps. The path's particles are switched
 * separately, at start, on completion or by operation.
 */
#include "puzzles/scrub/gesture_follow.h"

#include <cmath>

#include "core/actors/walk_spline.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/spline_particle_emitter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"
#include "engine/touch/screen.h"
#include "engine/touch/select_by_finger.h"

namespace kavel {

namespace {
// Logged for a step that is too large as well as for a lifted finger.
constexpr const char* kLifted = "TrackTrace 'up'";

/// The particle systems that show the path: the emitter's own and those below it.
std::vector<ParticleSystem*> PathSystems(Object& path) {
  // The emitter may feed a system on another object, so the search starts from that system's
  // object. Without one it falls back to the path's own system, then to those found under the
  // path.
  ParticleSystem* top = nullptr;
  if (auto* emitter = path.GetComponent<SplineParticleEmitter>()) top = emitter->TheSystem();
  if (!top) top = path.GetComponent<ParticleSystem>();
  if (!top) return path.GetComponentsInChildren<ParticleSystem>(true);
  return top->object().GetComponentsInChildren<ParticleSystem>(true);
}
}  // namespace

void GestureFollow::Start() {
  if (Object* path = mySplineGo.get()) {
    if (auto* mesh = path->GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
  }
  if (!EnableParticlesWithSpline) StopParticles();
  if (Animator* a = AnimatorToControl.get()) a->StopPlayback();
}

void GestureFollow::StopParticles() {
  Object* path = mySplineGo.get();
  if (!path) return;
  if (auto* emitter = path->GetComponent<SplineParticleEmitter>()) emitter->SetEnabled(false);
  for (ParticleSystem* ps : PathSystems(*path)) ps->StopAndClear();
}

void GestureFollow::StartParticles() {
  Object* path = mySplineGo.get();
  if (!path) return;
  if (auto* emitter = path->GetComponent<SplineParticleEmitter>()) emitter->SetEnabled(true);
  for (ParticleSystem* ps : PathSystems(*path)) ps->Play();
}

void GestureFollow::TrackTrace(const Finger& finger) {
  if (finger.up) {
    ResetScrub(kLifted);
    return;
  }
  Spline* spline = mySplineComputer.get();
  if (!spline) {
    log::Warning("{}: GestureFollow has no spline to trace", Path());
    return;
  }
  glm::vec3 point;
  float fraction = 0;
  const float d = NearestPointToSpline::FindNearestPoint(screen::RayThrough(finger.screenPosition), *spline,
                                                         point, fraction);
  log::Info("Target distance is {}", d);
  if (d > distanceTolerance) {
    ResetScrub(fmt::format("Distance {}", d));
    return;
  }
  // The zone matters only until the trace begins; after that the finger may move back into it
  // freely.
  if (fraction < startingZone && !legallyStarted) {
    legallyStarted = true;
    ScrubStarted();
  }
  if (!legallyStarted) return;

  CursorDouble = fraction;
  // The first step is measured from 0, where a reset leaves lastPosition: with a tolerance of
  // 0.08, a trace begun at 0.09 is reset in the same call. The method then carries on, so
  // listeners hear ScrubReset followed by an update of 0.
  if (std::abs(CursorDouble - lastPosition) > overLapTolerance) ResetScrub(kLifted);  // CursorDouble is 0 now

  if (Animator* a = AnimatorToControl.get()) {
    // For a recording from 0 to 4, a fraction of 0.25 sets the time to 1.
    const float start = a->RecorderStartTime(), stop = a->RecorderStopTime();
    // Without a recording there is no timeline to move.
    if (stop >= start) a->SetPlaybackTime(stop * static_cast<float>(CursorDouble) - start);
  }
  ScrubUpdated(CursorDouble);
  if (CursorDouble > endingZone) {
    if (StopParticlesOnComplete) StopParticles();
    ScrubComplete();
  }
  // Taken from CursorDouble, not from the local fraction, so that a reset made by a listener above
  // stays in force.
  lastPosition = CursorDouble;
}

void GestureFollow::ResetScrub(std::string cause) {
  if (!cause.empty()) log::Info("Reset caused by {}", cause);
  if (Selectable* s = mySplineSelectable.get()) s->Deselect();
  // Cleared before ScrubReset fires, so its listeners already see the trace as ended.
  CursorDouble = 0;
  lastPosition = 0;
  legallyStarted = false;
  ScrubReset();
}

void GestureFollow::DebugMessageOut(std::string text) { log::Info("{}", text); }

void GestureFollow::DebugCursorValue() { log::Info("Cursor = {}", CursorDouble); }

KAVEL_COMPONENT(GestureFollow) {
  FIELD(mySplineGo);
  FIELD(mySplineSelectable);
  // The other references are optional and are checked for null where they are used.
  FIELD(mySplineComputer).Required();
  FIELD(distanceTolerance);
  FIELD(overLapTolerance);
  FIELD(startingZone);
  FIELD(endingZone);
  FIELD(EnableParticlesWithSpline);
  FIELD(StopParticlesOnComplete);
  FIELD(AnimatorToControl);
  FIELD(ScrubStarted);
  FIELD(ScrubUpdated);
  FIELD(ScrubComplete);
  FIELD(ScrubReset);
  FIELD(legallyStarted);
  FIELD(lastPosition);
  FIELD(CursorDouble);
  OPERATION(TrackTrace);
  OPERATION(ResetScrub);
  OPERATION(StartParticles);
  OPERATION(StopParticles);
  OPERATION(DebugMessageOut);
  OPERATION(DebugCursorValue);
}

}  // namespace kavel
