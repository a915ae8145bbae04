#pragma once
// The finger events of the whole game passed on to stage data as world points, for components whose
// operations take a point rather than a finger:
//
//   FingerPoints: {onUpdate: ["/Reeds/Slash:SwishToCut OnTouchMoved"]}
//
// A point is where the finger shows through the main camera on the plane z = `worldZ`.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class FingerPoints : public Component {
 public:
  bool ignoreStartedOverGui = true;  ///< fingers that went down on the interface are left to it
  float worldZ = 0;                  ///< world units: the plane the points lie on
  EventList<glm::vec3> onDown;       ///< where a finger went down
  EventList<glm::vec3> onUpdate;     ///< every frame for every finger that is down, where it is
  EventList<glm::vec3> onUp;         ///< where a finger lifted
  EventList<glm::vec3> onTap;        ///< where a finger tapped (told right after its onUp)

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Wanted(const Finger& f) const { return !(ignoreStartedOverGui && f.startedOverGui); }
  void FingerDown(const Finger& f);
  void FingerUpdate(const Finger& f);
  void FingerUp(const Finger& f);
  void FingerTap(const Finger& f);
};

}  // namespace kavel
