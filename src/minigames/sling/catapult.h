#pragma once
// The sower's sling. A finger pulls its handle (a Selectable, which something else drags) back from the
// exit point; the further the pull, up to MAX_DISTANCE beyond the rest pull, the stronger the shot, and it
// flies the way from the handle through the exit point. While the handle is held a preview curve shows the
// shot, and the two bands stretch from their posts to the seed in the sling. FireCatapult, bound to the
// handle's release, copies the seed template at the exit point with a push along the pull and a spin,
// sends the handle home, and draws the shot's curve as the previous one.
//
//   Catapult:
//     controlPoint: Handle
//     exitPosition: Exit
//     seedPrefab: templates/soils/seed
//     seedInSling: Handle/Seed
//     slingBone1: Band Back
//     slingBone2: Band Front
//     pathPreviewSpline: Preview
//     previousPathSpline: Previous
//     onFire: ["/Story/Hand SetActive false"]
//
// The force of a pull is the pull's length beyond the rest pull over MAX_DISTANCE, clamped to 0..1, so a
// pull of MAX_DISTANCE beyond the rest pull shoots at full force. A release before any pull was read
// shoots at force 0 (the seed drops at the exit point) rather than backwards.
#include <glm/glm.hpp>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "engine/tween/tween.h"

namespace kavel {

class RandomAudioClip;
class Selectable;
class Spline;
class SpriteRenderer;

class Catapult : public Component {
 public:
  /// Squared world units the handle must move before the bands are bent again.
  static constexpr float kBendEpsilon = 1e-10f;
  /// Seconds after a shot before the next seed shows in the sling.
  static constexpr float kReloadSeconds = 1;
  /// World units along the shot's direction to the preview's middle point, per unit of force.
  static constexpr float kPreviewMiddle = 2.5f;
  /// World units along the shot's direction to the preview's end point, per unit of force.
  static constexpr float kPreviewEnd = 5;
  /// World units the preview's end point drops below the straight line.
  static constexpr float kPreviewDrop = 0.5f;

  Ref<Selectable> controlPoint;      ///< the handle, dragged by a finger
  glm::vec3 restPosition{0};         ///< world units; the handle's place at start
  glm::vec3 lastControlPosition{0};  ///< world units; the handle's place when the bands were last bent
  float resetDuration = 0.25f;       ///< seconds for the handle to go home after a shot
  float MAX_DISTANCE = 1;            ///< world units of pull beyond the rest pull for full force
  float rigidBodyForceFactor = 900;  ///< newtons of a full-force shot, for one physics step
  float defaultTorque = -200;        ///< newton-metres given to a shot seed, for one physics step
  Ref<Object> exitPosition;          ///< where the seed leaves the sling
  float offsetAtRest = 0;            ///< world units: a pull this long counts as none (rest to exit)
  TemplateRef seedPrefab;            ///< a template whose root has a Rigidbody2D: the seed shot
  Ref<SpriteRenderer> seedInSling;   ///< the seed shown in the sling
  Ref<Object> slingBone1;            ///< a band: it points from its post towards the seed in the sling,
  Ref<Object> slingBone2;            ///< and its first child marks its far end at rest
  float slingBoneLength1 = 0;        ///< world units, measured at start: band 1 from post to far end
  float slingBoneLength2 = 0;
  Ref<Spline> pathPreviewSpline;   ///< the flight preview (three points, world places)
  Ref<Spline> previousPathSpline;  ///< the previous shot's flight
  float lastForce = -1;            ///< 0..1 of the current pull; -1 before any pull was read
  float lastAngle = 1000;          ///< degrees anticlockwise from +x of the current pull; 1000 before any
  EventList<> onFire;
  Ref<RandomAudioClip> pullBackSound;  ///< optional
  Ref<RandomAudioClip> fireSound;      ///< optional
  float pullBackSoundThreshold = 1;    ///< the pull sound plays as the force rises to this

  /// Shoots a seed with the last pull read; bound to the handle's release.
  void FireCatapult();

  /// The force of a pull of `length` world units from the exit point.
  float ForceOf(float length) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  /// The exit point's place, or the rest place without one.
  glm::vec3 Anchor() const;
  void BendBands();
  void BendBand(Object* band, float restLength);
  /// Sets a spline's three points to the shot of force `force` at `angle` degrees, and shows it.
  void DrawFlight(Spline* spline, float force, float angle);
  void ShowSeedInSling(bool shown);
  Routine ReloadSoon();

  Tween reset_;
  RoutineHandle reload_;
};

}  // namespace kavel
