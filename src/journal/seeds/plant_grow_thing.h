#pragma once
// Plants that grow by touch. A plant's Animator holds one state whose clip is the plant's growth: the
// state's normalised time is how far the plant has grown (0 a seed in the earth, 1 fully grown). The
// plants hold that state still (its speed, or its speed parameter "speedmultiplier", at 0) and move its
// time themselves:
//
//   Oak1  a step of 1/17 on every nurture (a tap), so 17 taps grow it;
//   Oak2  once touched, a step every `interval` seconds on its own;
//   Oak3  by a drag from the plant along the direction its pull prompt shows: the drag's length over the
//         prompt's length is the growth. A drag the wrong way lets it die back (plays it backwards at
//         `dieBackSpeed`) until it is dragged the right way again.
//
// A journal page button chooses a plant for planting through JournalBook CallPlantGrowThingEvent.
#include <glm/glm.hpp>

#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"
#include "journal/book/journal_seed.h"

namespace kavel {

class PlantGrowThing : public Component, public JournalPlant {
 public:
  /// A nurture step: 17 of them take a stepped plant from nothing to fully grown.
  static constexpr float kStep = 0.05882353f;

  Ref<Animator> plantAnimator;  ///< the animator on the plant's object, found when it is enabled
  float cursor = 0;             ///< the normalised growth last read or set
  std::string GrowSoundPath;    ///< sound event played on each step of growth; empty: none
  std::string ShrinkSoundPath;  ///< sound event played on each shrink; empty: none
  EventList<> onComplete;       ///< fully grown (stepped kinds: at every nurture from then on)

  /// From a journal page button: this plant is the one to plant, and the furrows show.
  void TriggerFromJournalButton() override;
  /// One step of growth; at full growth the animator stops and `onComplete` runs.
  virtual void Nurture(const Finger& finger);
  /// One step back towards the seed.
  virtual void Destroy(const Finger& finger);

 protected:
  void OnEnable() override;
  /// The growth step itself, without a finger (the base's nurture).
  void Step();
  static void PlayOnce(const std::string& path);
};

/// Grows a step on every nurture.
class Oak1 : public PlantGrowThing {};

/// Once nurtured, grows a step every `interval` seconds on its own, for as long as it lives; fully grown,
/// it raises `onComplete` at that pace.
class Oak2 : public PlantGrowThing {
 public:
  float interval = 1;  ///< seconds between steps
  bool isGrowing = false;

  void Nurture(const Finger& finger) override;

 private:
  Routine Grow();
};

/// Grows by a drag along its pull prompt.
class Oak3 : public PlantGrowThing {
 public:
  /// Degrees a drag may stray from the prompted direction and still grow the plant.
  static constexpr float ANGLEMARGINFORERROR = 10;

  glm::vec3 DragReleaseOrigin{0};  ///< world units: where the drag starts (the plant's foot)
  glm::vec3 DragReleaseTarget{0};  ///< world units: the drag to follow, from the origin
  float dieBackSpeed = -1;         ///< playback speed while it dies back after a drag the wrong way
  std::string animationClipName;   ///< the growth state, played at the drag's progress
  bool allowManualDieBack = true;  ///< false: dragging back towards the origin keeps the growth reached
  float lastMag = 0;               ///< the furthest progress reached, without manual die-back
  bool completed = false;          ///< `onComplete` has run

  void Nurture(const Finger& finger) override;
  /// Stores the drag and shows the pull prompt from `origin` along `offset`.
  void SetDragOriginToTarget(glm::vec3 origin, glm::vec3 offset);
  /// Shows the pull prompt again.
  void GrabPromptBack();

 protected:
  void OnEnable() override;
};

}  // namespace kavel
