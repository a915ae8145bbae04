#pragma once
// A rope from a hanging load, over pulleys, down round a counterweight. The counterweight is moved by
// something else (a see-saw's plank it hangs from, a tween); the rope follows it, bent into a V round
// it, and the load hangs below the first pulley by whatever rope is left over: pulled down, the
// counterweight hoists the load. The pulleys turn as the rope runs, and onMoveUp, onMoveDown and onStop
// tell which way the counterweight goes.
//
//   PulleyManager: {rope: Rope, movingRopeIndex: 5, counterWeightVertexSpread: 1, counterWeight: Hook,
//                   primaryLoad: Beam, pulleys: [Wheel A, Wheel B], onMoveDown: ["Creak:SoundEmitter Play"]}
//
// Point 0 of the rope is at the load and point 1 on the first pulley's rim. Rope points are read and
// written in world units whatever the line's space.
#include <glm/glm.hpp>

#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class PulleyManager : public Component {
 public:
  KAVEL_NESTED_ENUM(PulleyDirection, kStationary, kUp, kDown)

  /// How long the counterweight must stand still before it counts as stopped, in game seconds.
  static constexpr float kStopSeconds = 0.3f;
  /// How far the two points either side of the counterweight stand out and up from it per step, in
  /// world units (the V's arms rise at 45 degrees).
  static constexpr float kVertexStep = 0.091496f;

  Ref<LineRenderer> rope;
  int movingRopeIndex = 0;            ///< the rope point that the counterweight holds
  int counterWeightVertexSpread = 0;  ///< points on each side of it that form the V
  Ref<Object> counterWeight;
  Ref<Object> primaryLoad;
  std::vector<Ref<Object>> pulleys;  ///< turned as the rope runs; the first sets the circumference
  EventList<> onMoveUp;
  EventList<> onMoveDown;
  EventList<> onStop;
  float ropeLength = 0;           ///< world units, over every point of the rope, measured when enabled
  float pulleyCircumference = 1;  ///< world units, of the first pulley
  PulleyDirection direction = PulleyDirection::kStationary;
  float lastMovedAt = 0;                     ///< game seconds of the counterweight's last movement
  glm::vec3 lastCounterweightPosition{0.f};  ///< world units

  /// Measures the whole rope as it stands into ropeLength.
  void CalculateRopeLength();
  /// The first pulley's circumference from its distance to rope point 1.
  void CalculatePulleyRadius();
  /// Puts the rope's moving point at `position` (world) and the V's points round it.
  void UpdateCounterWeightPosition(glm::vec3 position);
  /// Turns every pulley about its z axis by `ropeLeft` of rope run over the first one's rim.
  void RotatePulleys(float ropeLeft);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  glm::vec3 Point(int index) const;
  void SetPoint(int index, glm::vec3 world);
  /// The length of the rope from point `from` to its last point, world units.
  float LengthFrom(int from) const;
};

}  // namespace kavel
