#pragma once
// A crowd: people that stream along splines, one every `period` seconds, each a copy of a template picked
// at random, women and men in turn. Each walks its spline once and is gone at its end.
//
//   - name: Crowd
//     CrowdController:
//       splines: [/OverTheHill, /FromBottomSpline, /Along The Shore]
//       femaleTemplates: [templates/people/woman, templates/people/girl]
//       personTemplates: [templates/people/man, templates/people/old-man]
//       period: 4
//
// A template's root may hold a SortingGroup (the splines named "OverTheHill" and "FromBottomSpline" put it
// on the "Background" and "Near Foreground" layers), and a CharacterColourController and
// CharacterTraitGroups, which make each copy look different. A SplineTriggerCallback on a spline can
// bring its walkers to the default layer part of the way along: "/Crowd:CrowdController MoveToDefaultLayer".
#include <memory>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"

namespace kavel {

class CrowdController : public Component {
 public:
  std::vector<Ref<Spline>> splines;  ///< taken in turn; "OverTheHill" and "FromBottomSpline" set layers
  std::vector<std::shared_ptr<Template>> personTemplates;  ///< without any, nobody is sent
  /// Taken for every other person, starting with the first; while it is empty those turns send nobody.
  std::vector<std::shared_ptr<Template>> femaleTemplates;
  float period = 6;             ///< seconds between people; the first comes one period after enabling
  bool randomiseOrder = false;  ///< shuffle the splines each time all have been used
  int genderIndex = 0;          ///< 0: the next person is from the female templates, 1: the person templates
  int splineIndex = 0;          ///< the spline of the next person

  /// Divides the period by `factor` from the next wait on (a factor of 0 or less is refused).
  void SpeedUp(float factor);
  /// Puts the sorting group of a spline user (a walker of the crowd) on the sorting layer "Default".
  void MoveToDefaultLayer(Ref<Object> user);
  /// Sends one person now. Returns the copy, or null when there is nobody to send.
  Object* SendPerson();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Stream();
  void Shuffle();

  RoutineHandle stream_;
};

}  // namespace kavel
