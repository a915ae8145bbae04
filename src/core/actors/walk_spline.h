#pragma once
// Walks along the walk splines of a stage. Walk splines are splines on objects tagged
// "WalkRoute" that meet at junction nodes. RouteFinder finds a route through that network, WalkSpline follows
// it and switches splines at its junctions, NearestPointToSpline finds the point of a spline for a tap.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_node.h"
#include "engine/touch/screen.h"

namespace kavel {

class WalkAnimations;
class AnimateByWalking;

inline constexpr const char* kWalkRouteTag = "WalkRoute";
inline constexpr const char* kPlayerTag = "Player";

/// Walk settings of one walk spline, on the spline's object.
class WalkPath : public Component {
 public:
  float startScale = 1;       ///< the walker's scale factor at percent 0 of this spline
  float endScale = 1;         ///< the walker's scale factor at percent 1
  int orderOffset = 0;        ///< sorting-order offset for walkers on this spline (applied by Actor)
  std::string sortLayerName;  ///< sorting layer for walkers on this spline; empty: none
};

/// A walk path whose walk targets snap to step points.
class SteppingWalkPath : public WalkPath {
 public:
  std::vector<float> StepPoints;  ///< percents 0..1 to which a walk target on this spline is snapped
  Ref<Spline> AppliesToSpline;    ///< the spline on the same object; found when empty

  /// The step point nearest to `percent` (the first of equally near ones); `percent` itself without any.
  float Snap(float percent) const;

 protected:
  void Awake() override;
};

/// Where a walk goes: a spline, a percent along it and the world point there.
struct WalkDestination {
  Ref<Spline> destinationSpline;
  float destinationValue = 0;  ///< percent 0..1
  glm::vec3 destinationPoint{0};
};

/// The percent a walk target on `spline` goes to: the nearest step point of its SteppingWalkPath, if any.
float SnapToStepPoint(const Spline& spline, float percent);

class RouteFinder;

/// A spline follower that walks a route across walk splines.
class WalkSpline : public SplineFollower {
 public:
  /// One leg of a route: every node but the last names a spline and the percent at which the walker leaves
  /// it; the last names the target spline and the target percent.
  struct WalkNode {
    Ref<Spline> spline;
    double percent = 0;  ///< 0..1
  };

  std::vector<WalkNode> routeNodes;  ///< the route still to walk; the first node is on the spline walked
  float scaleFrom = 1;               ///< the walker's scale factor at percent 0 of the current spline
  float scaleTo = 1;                 ///< at percent 1
  Ref<WalkAnimations> walkAnimations;
  Ref<AnimateByWalking> animateByWalking;
  /// Raised with the percent whenever the walker's position is tracked.
  EventList<double> onUpdate;

  /// Sets up a walk from a spline and percent to another; a route that cannot be set up destroys this
  /// component (the walk is dropped). Every caller passes true for `canChangeDirection`.
  void FindRoute(Spline* fromSpline, double fromPercent, Spline* toSpline, double toPercent,
                 bool canChangeDirection);
  /// Whether the walk has reached its target.
  bool HasFinished() const;

  void SetPercent(double percent, bool checkTriggers = false, bool handleJunctions = false) override;
  /// The whole spline, except that the last leg ends at the target: the walker stops on it exactly, at any
  /// frame rate, and passes no junction beyond it.
  double GetStartPercent() const override;
  double GetEndPercent() const override;

 protected:
  void Start() override;
  void TrackPercent(double percent) override;
  void OnNodesPassed(const std::vector<SplineNodePass>& passed) override;

 private:
  void ApplyScaleFactors(Spline& s);
  void SwitchSplines(const SplineConnection& from, const SplineConnection& to);
  void Drop();
};

/// Something on a junction node that the avatar uses when it walks through the node: the stage's exits.
class JunctionExit {
 public:
  virtual ~JunctionExit() = default;
  virtual void UseExit() = 0;
};

class RouteFinder {
 public:
  /// The route as walk nodes, empty when there is none. Throws std::invalid_argument when a spline is
  /// missing.
  static std::vector<WalkSpline::WalkNode> FindRoute(Spline* fromSpline, double fromPercent, Spline* toSpline,
                                                     double toPercent, bool debug);
  /// `list` with `spline` and every spline reachable from it through junctions, depth first.
  static std::vector<Ref<Spline>> FindSplinesConnectedTo(Spline* spline, std::vector<Ref<Spline>> list = {});
  /// Every enabled spline on an active object tagged "WalkRoute", in the order the scenes give them.
  static std::vector<Spline*> TaggedSplines();
};

class NearestPointToSpline {
 public:
  /// What a ray that misses the picture plane reports as its distance.
  static constexpr float kMissedDistance = 1000000;
  /// The distance from the ray's hit on the plane through the origin (facing the ray) to the spline.
  static float FindNearestPoint(const ScreenRay& ray, const Spline& spline, glm::vec3& point, float& percent);
  static float FindNearestPoint(const glm::vec3& world, const Spline& spline, glm::vec3& point,
                                float& percent);

  struct Nearest {
    Spline* spline = nullptr;  ///< null when there was none to search
    float distance = 0;
    glm::vec3 point{0};
    float percent = 0;
  };
  /// The spline nearest to a ray or a world point among `splines` (null ones are passed over), the first
  /// on a tie.
  template <class Query>
  static Nearest FindNearest(const std::vector<Spline*>& splines, const Query& query) {
    Nearest best;
    for (Spline* s : splines) {
      if (!s) continue;
      glm::vec3 point;
      float percent;
      float d = FindNearestPoint(query, *s, point, percent);
      if (!best.spline || d < best.distance) best = {s, d, point, percent};
    }
    return best;
  }
};

/// The first live (not destroyed) component of type T on an object.
template <class T>
T* LiveComponent(const Object& o) {
  for (T* t : o.GetComponents<T>())
    if (!t->IsDestroyed()) return t;
  return nullptr;
}

}  // namespace kavel
