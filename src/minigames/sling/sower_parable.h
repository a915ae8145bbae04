#pragma once
// The grounds of the sower's field and what becomes of a seed on each. The grounds' trigger areas hand the
// seed's object to one of the Land operations; each stops the seed and tells the story's machine:
//
//   path        "PathLanded"; a crow comes down and takes the seed ("OnPath" once it has, with a machine)
//   rocky ground "RocksLanded"; shallow roots spring up, the sun beats down on them ("OnRocks" 4 s later)
//   thorns      "ThornsLanded"; shallow roots spring up and the thorns choke them ("OnThorns" 4 s later)
//   good soil   the fruitful tree grows ("OnGoodSoil" 4 s later)
//
// The machine's current state decides which ground may take a seed: before the rocks' turn ("PathState")
// a seed on the rocks is cleared away, before the thorns' turn ("PathState", "RocksState") one in the
// thorns, and outside "GoodSoilState" one in the good soil. Without a machine every ground takes it.
//
// A seed lands once: a second ground that it touches (two trigger areas meet under it) is not heard.
//
//   SowerParable:
//     crowPrefab: templates/soils/crow
//     shallowRootsPrefab: templates/soils/roots
//     thornsAnimator: /Thorns
//     fruitfulTree: /Tree
//     sun: /Sky/Sun
//     sunAnimator: /Sky/Sun
//     stateMachine: /Story
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace kavel {

class Animator;
class FollowGroup;
class StateMachine;

class SowerParable : public Component {
 public:
  /// Seconds from a landing to its roots or tree.
  static constexpr float kGrowDelay = 1;
  /// Seconds from the roots or the tree to the label that tells of them.
  static constexpr float kTellDelay = 3;

  TemplateRef crowPrefab;              ///< a template whose root has a SowerParableCrow
  TemplateRef shallowRootsPrefab;      ///< roots for rocks and thorns: a SetAnimatorBoolProperty for thorns,
                                       ///< a VirtualCamera below it for rocks
  Ref<Animator> thornsAnimator;        ///< gets the trigger "Choke"
  Ref<Object> fruitfulTree;            ///< shown when a seed grows in good soil
  Ref<FollowGroup> cameraTargetGroup;  ///< its second member is the seed being followed
  Ref<Object> sun;                     ///< followed by the roots' camera on rocky ground
  Ref<Animator> sunAnimator;           ///< gets the trigger "Beam" on rocky ground
  Ref<StateMachine> stateMachine;      ///< optional: takes the labels and decides which ground takes a seed

  void LandOnPath(Ref<Object> seed);
  void LandOnRockyGround(Ref<Object> seed);
  void LandInThorns(Ref<Object> seed);
  void LandInGoodSoil(Ref<Object> seed);
  /// Makes the target the second member of the camera target group (with fewer members it is added).
  void SetCameraTarget(Ref<Object> target);
  /// The second member's radius, world units.
  void SetCameraTargetRadius(float radius);

 private:
  /// Stops the seed. False when there is no live seed, or it has landed before.
  bool Land(const Ref<Object>& seed);
  void Send(const std::string& label);
  /// The machine's current state; empty without a machine.
  std::string CurrentState() const;
  void ClearAway(const Ref<Object>& seed);
  Routine GrowShallowRoots(Ref<Object> seed, std::string soil, bool choke);
  Routine GrowFruitfulTree(Ref<Object> seed);

  std::vector<Ref<Object>> landed_;  ///< seeds that have landed and are not gone yet
};

/// The crow that comes for a seed on the path. Its clip events call TakeSeed (the seed is gone) and
/// Complete (it has flown off).
class SowerParableCrow : public Component {
 public:
  Ref<Object> seed;
  EventList<> onComplete;

  void TakeSeed();
  void Complete();
};

}  // namespace kavel
