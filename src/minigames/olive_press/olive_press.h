#pragma once
// The olive press of the garden: a round stone basin with a roller. Olives dropped in land at random
// places on a ring of the basin; turning the roller (a twist bound to OnRotate) switches on the squashing
// area and the rolling sound for a moment, and rolls the roller's texture on. The squashing area's
// trigger hands each olive it meets to SquashOlive: the olive leaves a squashed mark and adds to the
// juice, and every `olivesToJuice` olives make one juicing, told a second later.
//
// Olives squashed in the second before a juicing is told count towards the next juicing: the juicing
// takes `olivesToJuice` off the count rather than clearing it, so no olive is lost.
#include <memory>
#include <string>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace kavel {

class Animator;
class AudioSource;
class Material;

class OlivePress : public Component {
 public:
  static constexpr float kStopSeconds = 0.2f;  ///< the area and the sound stop this long after a turn
  static constexpr float kJuiceSeconds = 1.f;  ///< from the olive that completes a juicing to its telling
  static constexpr const char* kOffset = "_Offset";  ///< the roller material's value

  Ref<AudioSource> rotateSound;  ///< on an object of its own, which is active while the roller turns
  Ref<Object> squasher;          ///< the squashing area, active while the roller turns
  Ref<Animator> juiceAnimator;   ///< shows the juice
  std::string juiceAnimatorProperty = "DripSize";  ///< integer parameter: olives squashed so far
  EventList<> onJuicedCallback;              ///< told kJuiceSeconds after the olive that completes a juicing
  int olivesToJuice = 4;                     ///< olives per juicing; 0 or less never juices
  std::shared_ptr<Material> rollerMaterial;  ///< the roller's material, with the value "_Offset"
  float rollerFactor = 360;                  ///< degrees of turn per unit of roller offset; 0 rolls nothing
  float outerRadius = 0.82f;                 ///< local units from the collider's centre: where olives land
  float innerRadius = 0.33f;
  TemplateRef squashedOlivePrefab;  ///< a template whose root has a SpriteRenderer: a squashed olive
  int olivesJuiced = 0;             ///< run time: olives squashed towards the next juicing
  float rollerOffset = 0;           ///< run time: the roller texture's offset

  /// Turns the roller by `angle` degrees (the twist's step). A step of exactly 0 does nothing.
  void OnRotate(float angle);
  /// Squashes an olive (an object with a GethsemaneOlive; anything else is passed over).
  void SquashOlive(Ref<Object> olive);
  /// Puts an object into the press: under it, at a random place on the ring between the radii.
  void DropOlive(Ref<Object> olive);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetRolling(bool rolling);
  void ShowJuice();
  Routine StopSoon();
  Routine Juice();

  RoutineHandle stopping_;
  RoutineHandle juicing_;
};

}  // namespace kavel
