#pragma once
// Eve's skeleton, built from the ribs caught in Adam's dream. Every rib the ribs game reports caught adds
// energy (100 over the length of the game's tune) and brings the next of Eve's ribs, which flies from the
// rib that was caught and circles her figure (its Orbiter); a catch with no rib left to bring shows a
// fragment that circles and fades instead. A miss sends the ribs beyond what the energy holds tumbling
// down. At full energy the ribs fly to their places, the ribs game stops, and onComplete is invoked;
// MaterialiseEve then dissolves Eve into view, so that she is whole as the last rib arrives.
//
//   - name: Eve
//     SpriteRenderer: {sprite: art/ribs/eve_light}
//     EveDreamSkeleton:
//       adam: "/Ribs Game"
//       ribs: [Ribs/Rib 0, Ribs/Rib 1, ...]       # each with a sprite, and an Orbiter round Eve
//       debrisPrefab: templates/ribs/spark
//       eveMaterial: shaders/dissolve             # the material Eve's sheets draw with
//       onComplete: [".:EveDreamSkeleton MaterialiseEve"]
//
// However long the tune, as many catches as it has notes complete the skeleton.
#include <memory>
#include <vector>

#include "engine/data/template.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

class RythmGame;

/// Where a rib of Eve's skeleton belongs, stored the first time it is caught.
struct RibPosition : Record {
  Ref<Object> rib;
  glm::vec3 position{0};  ///< world units
};

class EveDreamSkeleton : public Component {
 public:
  static constexpr float kFullEnergy = 100;
  /// Seconds a fragment takes to fade away; it is gone after.
  static constexpr float kDebrisFadeSeconds = 12;
  /// Seconds of flight home per world unit of distance.
  static constexpr float kHomeSecondsPerUnit = 4;
  /// Seconds in which a rib that was never caught fades in at its place.
  static constexpr float kFadeInSeconds = 1;
  /// A collapsing rib falls this many world units over kCollapseSeconds, fading away.
  static constexpr float kCollapseDrop = 5;
  static constexpr float kCollapseSeconds = 2;
  /// Seconds over which Eve dissolves into view.
  static constexpr float kMaterialiseSeconds = 3;
  static constexpr const char* kDissolveAmount = "_DissolveAmount";

  std::vector<Ref<Object>> ribs;  ///< Eve's ribs in filling order; each has a sprite, maybe an Orbiter
  Ref<RythmGame> adam;            ///< the ribs game (required); its tune must not be empty
  EventList<> onComplete;         ///< the skeleton is complete and the ribs fly home
  TemplateRef debrisPrefab;       ///< a fragment with a sprite and an Orbiter, for catches with no rib
  /// Eve's material, with "_DissolveAmount" (1 dissolved, 0 shown); when missing, the own material of the
  /// sprite renderer on this object.
  std::shared_ptr<Material> eveMaterial;

  std::vector<RibPosition> ribPositions;  ///< run time: each caught rib's place in the skeleton
  std::vector<float> ribAngles;           ///< run time: each rib's z angle there, degrees 0..360
  int missedNotes = 0;                    ///< run time: misses since the last catch
  float totalEnergy = 0;                  ///< run time: 0..100
  float stepSize = 1;                     ///< run time: the energy one rib is worth, 100 / rib count
  float targetAssemblyTime = 0;           ///< run time: frame clock seconds when the last rib is home

  /// Rib `ribIndex` of Adam's ribcage was caught: a rib flies from it.
  void CreateRib(int ribIndex);
  /// The same, the new rib flying from `transitionFrom` (world units).
  void CreateRib(int ribIndex, glm::vec3 transitionFrom);
  /// A rib of Adam's went out untapped.
  void OnMissedNote();
  /// Dissolves Eve into view over three seconds, ending as the last rib comes home.
  void MaterialiseEve();

  /// How many ribs the energy is worth. Energy is added in float steps of 100 / tune length, whose sum
  /// can fall a hair short of a whole number of ribs; that hair is not a rib less.
  int RibsWorth() const;

 protected:
  void OnEnable() override;

 private:
  void ShowDebris(glm::vec3 at);
  void FlyRibsHome();
  void Collapse(Object& rib);
  const RibPosition* PlaceOf(const Object& rib) const;
  static void FadeSprite(Object& o, float alpha, float seconds);

  std::shared_ptr<Template> debris_;  ///< the fragment template, loaded when enabled
};

}  // namespace kavel
