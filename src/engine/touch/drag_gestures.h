#pragma once
// Dragging scene objects with a finger: straight after it (DragTranslate), or along paths of points
// (DragAlongPath). A finger that goes down on the object's colliders takes it (any finger, without
// `requireHit`) and moves it every frame until it lifts. Only one finger holds an object at a time.
//
//   DragTranslate: {vertical: false, onDragEnd: ["/Basket:DropCheck Judge"]}
//   DragAlongPath: {paths: [/Rails/Left, /Rails/Right], onDistanceTravelled: [".:CarriedSelectable
//   OnDistanceTravelled"]}
//
// Positions follow the finger itself, not its movement, so a drag ends in the same place at any frame
// rate.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"
#include "engine/touch/point_path.h"

namespace kavel {

/// What drags share: taking a finger, following it, letting it go.
class FingerDragBase : public Component {
 public:
  bool requireHit = true;            ///< the finger must go down on a collider of this object or below
  bool ignoreStartedOverGui = true;  ///< without requireHit: fingers that went down on the interface
  EventList<const Finger&> onDragStart;
  EventList<const Finger&> onDrag;  ///< after every move
  EventList<const Finger&> onDragEnd;
  /// World units the object moved in each move (0 moves are not told).
  EventList<float> onDistanceTravelled;

  bool IsDragging() const { return finger_.has_value(); }
  /// The index of the finger that holds it (see Finger::index); meaningful while dragging.
  int FingerIndex() const { return finger_.value_or(0); }
  /// Lets go of the object where it is, telling onDragEnd.
  void Release();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// Where the finger says the object goes; false: it stays.
  virtual bool Follow(const Finger& f, glm::vec3& position) = 0;
  /// The finger took hold; the grab's offsets are taken here.
  virtual void Grabbed(const Finger& f) {}

 private:
  void Down(const Finger& f);
  void Moved(const Finger& f);
  void Up(const Finger& f);
  std::optional<int> finger_;
  std::optional<Finger> last_;  ///< the holding finger as last seen, for a release by code
};

/// Moves its object after the finger, in the plane of the object's world z.
class DragTranslate : public FingerDragBase {
 public:
  bool horizontal = true;  ///< follows the finger across
  bool vertical = true;    ///< follows the finger up and down
  /// The point grabbed stays under the finger; false: the object's origin jumps under it.
  bool keepOffset = true;

 protected:
  bool Follow(const Finger& f, glm::vec3& position) override;
  void Grabbed(const Finger& f) override;

 private:
  glm::vec3 offset_{0};
};

/// How DragAlongPath reads the finger.
///   ClosestPoint    the object stands at the point of the paths nearest the finger (seen through the
///                   camera's ray)
///   KeepGrabOffset  the same for the finger moved by where it grabbed the object, so it does not jump
KAVEL_ENUM(PathDragMode, ClosestPoint, KeepGrabOffset)

/// Moves its object along paths of points after the finger: it stands at the point of the paths (those
/// whose objects are active) nearest to the finger, and so passes from one path to another where they
/// meet.
class DragAlongPath : public FingerDragBase {
 public:
  std::vector<Ref<PointPath>> paths;  ///< empty: the PointPath on this object's parent
  PathDragMode mode = PathDragMode::ClosestPoint;

  /// The path it stood on after its last move (or the last MoveToClosest); empty before any.
  PointPath* CurrentPath() const { return current_.get(); }
  /// The paths in use: `paths` whose objects are active, or the parent's path.
  std::vector<PointPath*> Paths() const;
  /// Puts the object on the nearest point of the paths to a world point. False when there is no path.
  bool MoveToClosest(glm::vec3 world);

 protected:
  bool Follow(const Finger& f, glm::vec3& position) override;
  void Grabbed(const Finger& f) override;

 private:
  bool Closest(const Finger& f, glm::vec3& at);
  Ref<PointPath> current_;
  glm::vec3 offset_{0};
};

}  // namespace kavel
