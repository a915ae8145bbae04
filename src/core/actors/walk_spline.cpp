/*
 * Plans and carries out walks over a network of splines joined at nodes. A search yields a list of
 * legs, each a spline and the percent at which to leave it, and WalkSpline keeps that list with
 * the current leg in front. As the follower passes nodes, OnNodesPassed may use an exit and then
 * moves the walker to the next leg, dropping the front one, until only the target leg is left.
 * Each spline entered also brings its own scale range and scene animation, which TrackPercent
 * applies. A walk whose route is empty or out of step with its spline destroys its own component.
 */
#include "core/actors/walk_spline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/walk_animations.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
constexpr float kUnreached = std::numeric_limits<float>::max();

std::string NameOf(const Spline* s) { return s ? s->Name() : std::string("null"); }
}  // namespace

// ---- step points ----

float SteppingWalkPath::Snap(float percent) const {
  if (StepPoints.empty()) return percent;
  float best = StepPoints[0];
  for (float p : StepPoints)
    if (std::abs(p - percent) < std::abs(best - percent)) best = p;
  return best;
}

void SteppingWalkPath::Awake() {
  if (!AppliesToSpline) AppliesToSpline = GetComponent<Spline>();
}

float SnapToStepPoint(const Spline& spline, float percent) {
  auto* stepping = spline.GetComponent<SteppingWalkPath>();
  return stepping ? stepping->Snap(percent) : percent;
}

// ---- route finding ----

std::vector<Spline*> RouteFinder::TaggedSplines() {
  std::vector<Spline*> out;
  for (Object* o : App::Current().FindObjectsWithTag(kWalkRouteTag))
    for (Spline* s : o->GetComponents<Spline>())
      if (s->IsActiveAndEnabled()) out.push_back(s);
  return out;
}

// Shortest-path search (Dijkstra) over splines, where the cost of a spline is the distance walked
// to reach the junction that enters it. Both ends must be among the tagged splines: a start
// outside them is never expanded and a target outside them is never reached, so either gives an
// empty route.
std::vector<WalkSpline::WalkNode> RouteFinder::FindRoute(Spline* fromSpline, double fromPercent,
                                                         Spline* toSpline, double toPercent, bool debug) {
  if (!fromSpline || !toSpline) throw std::invalid_argument("FindRoute needs a from spline and a to spline");
  if (fromSpline == toSpline) return {{toSpline, toPercent}};

  struct Entry {
    float distance = kUnreached;
    Spline* predecessor = nullptr;
    double leavingPercent = 0;  ///< on the predecessor
    double entryPercent = 0;
  };
  std::vector<Spline*> candidates = TaggedSplines();
  std::unordered_map<Spline*, Entry> entries;
  for (Spline* s : candidates) entries[s] = Entry{};
  entries[fromSpline].distance = 0;
  entries[fromSpline].entryPercent = fromPercent;
  if (debug) log::Warning("- target spline is {}", toSpline->Name());

  while (!candidates.empty()) {
    // Distances change in each round, so the rest is sorted again; the stable sort leaves equally
    // distant splines in their existing order, which keeps the choice repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](Spline* a, Spline* b) { return entries[a].distance < entries[b].distance; });
    Spline* current = candidates.front();
    candidates.erase(candidates.begin());
    if (debug) {
      log::Info("- starting with spline current={}", current->Name());
      log::Info("- leaves {} unvisited", candidates.size());
    }
    // The list is sorted: once the first candidate is unreached, so is every other, the target too.
    if (!(entries[current].distance < kUnreached)) break;
    if (current == toSpline) {
      if (debug) log::Info("- current spline is toSpline");
      std::vector<WalkSpline::WalkNode> route{{toSpline, toPercent}};
      // Follows predecessors back from the target and inserts each in front, so a walk A, B, C
      // ends up as A and B with their leaving percents, then C with toPercent. The start has no
      // predecessor, which ends the loop.
      for (Spline* s = toSpline; entries[s].predecessor;) {
        const Entry& e = entries[s];
        route.insert(route.begin(), {e.predecessor, e.leavingPercent});
        s = e.predecessor;
      }
      return route;
    }
    const Entry here = entries[current];
    for (const SplineNodeLink& link : current->NodesBetween(0, 1)) {
      SplineNode* node = link.node.get();
      if (!node) continue;
      const double nodePercent = current->PointPercent(link.point);
      for (const SplineConnection& c : node->connections) {
        Spline* other = c.spline.get();
        if (!other || other == current || !other->object().ActiveInHierarchy()) continue;
        // Splines already expanded have left the candidates and keep their result. The start
        // passes this test too, but its distance of 0 can't be undercut.
        bool candidate =
            other == fromSpline || std::find(candidates.begin(), candidates.end(), other) != candidates.end();
        if (!candidate) continue;
        // Only the stretch really walked counts: a spline entered at 0.2 with a junction at 0.7
        // adds the length between those two, not the length from its beginning.
        float cost = here.distance + current->Length(here.entryPercent, nodePercent);
        Entry& e = entries[other];
        if (cost < e.distance) {
          e.distance = cost;
          e.predecessor = current;
          e.leavingPercent = nodePercent;
          // Goes with the cheaper route just stored; the next leg's length is measured from here
          // when this spline is expanded.
          e.entryPercent = other->PointPercent(c.point);
        }
      }
    }
  }
  return {};
}

// The list doubles as the visited set. Each spline is added before its nodes are searched, so
// loops in the network end the recursion. Unlike FindRoute, this follows connections to active
// objects without asking for the route tag.
std::vector<Ref<Spline>> RouteFinder::FindSplinesConnectedTo(Spline* spline, std::vector<Ref<Spline>> list) {
  if (!spline) return list;
  list.push_back(spline);
  log::Info("- Adding spline {}", spline->Name());
  for (const SplineNodeLink& link : spline->NodesBetween(0, 1)) {
    SplineNode* node = link.node.get();
    if (!node) {
      log::Warning("Spline {} had null pair value {}", spline->Name(), link.point);
      continue;
    }
    for (const SplineConnection& c : node->connections) {
      Spline* other = c.spline.get();
      if (!other || !other->object().ActiveInHierarchy()) continue;
      if (std::find(list.begin(), list.end(), Ref<Spline>(other)) != list.end()) continue;
      list = FindSplinesConnectedTo(other, std::move(list));
    }
  }
  return list;
}

// ---- nearest points ----

float NearestPointToSpline::FindNearestPoint(const ScreenRay& ray, const Spline& spline, glm::vec3& point,
                                             float& percent) {
  // The plane through the origin whose normal points against the ray.
  const glm::vec3 normal = -ray.direction;
  // With the normal set to the reversed direction, t is the distance along the ray to the point
  // nearest the origin. From (0, 0, -10) looking along (0, 0, 1), t is -10 / -1 = 10 and the hit
  // is (0, 0, 0). A direction of zero length gives -1, a miss.
  const float denominator = glm::dot(ray.direction, normal);
  const float t = std::abs(denominator) < 1e-12f ? -1.f : glm::dot(-ray.origin, normal) / denominator;
  // Written as a negation so that a NaN counts as a miss as well. A ray that misses does so for
  // each spline alike, so FindNearest then returns the first one it was given.
  if (!(t >= 0)) {
    log::Info("No intersection of ray with plane!");
    percent = 0;
    point = spline.PointCount() > 0 ? spline.PointPosition(0) : spline.transform().position();
    return kMissedDistance;
  }
  return FindNearestPoint(ray.origin + ray.direction * t, spline, point, percent);
}

float NearestPointToSpline::FindNearestPoint(const glm::vec3& world, const Spline& spline, glm::vec3& point,
                                             float& percent) {
  SplineSample at = spline.Project(world, 0, 1);
  point = at.position;
  percent = static_cast<float>(at.percent);
  return glm::distance(world, point);
}

// ---- the walker ----

void WalkSpline::FindRoute(Spline* fromSpline, double fromPercent, Spline* toSpline, double toPercent,
                           bool canChangeDirection) {
  std::vector<WalkNode> route = RouteFinder::FindRoute(fromSpline, fromPercent, toSpline, toPercent, false);
  if (route.empty()) {
    log::Error("Empty route! to spline {}", NameOf(toSpline));
    Drop();
    return;
  }
  if (route.front().spline.get() != fromSpline) {
    log::Error("First node should be on the starting spline! Instead {} vs {}",
               NameOf(route.front().spline.get()), NameOf(fromSpline));
    // Run again only for its debug log; the result is not used.
    RouteFinder::FindRoute(fromSpline, fromPercent, toSpline, toPercent, true);
    Drop();
    return;
  }
  Spline* start = fromSpline;
  double startPercent = fromPercent;
  // The size test keeps the last leg in place, so the route is never emptied by the erase below.
  if (fromPercent == route.front().percent && route.size() > 1) {
    // Standing on the junction where the route leaves its spline: start on the next spline.
    route.erase(route.begin());
    start = route.front().spline.get();
    // Stays in effect if no node of the old spline connects to the new one.
    startPercent = 0;
    for (const SplineNodeLink& link : fromSpline->Nodes()) {
      SplineNode* node = link.node.get();
      const SplineConnection* c = node ? node->ConnectionOn(start) : nullptr;
      if (c) {
        startPercent = start->PointPercent(c->point);
        break;
      }
    }
  }
  // Equal percents count as Backward, and HasFinished is then true at once because Percent() <=
  // goal holds.
  direction = startPercent < route.front().percent ? SplineDirection::Forward : SplineDirection::Backward;
  // Route and direction are set before the walker is placed, since GetStartPercent and
  // GetEndPercent are worked out from both.
  routeNodes = std::move(route);
  SetSpline(start);
  Rebuild();
  startPosition = static_cast<float>(startPercent);
  SetPercent(startPercent);
}

bool WalkSpline::HasFinished() const {
  if (routeNodes.empty()) {
    log::Info("Finished because no route nodes");
    return true;
  }
  // With legs left to walk, the front percent is a junction and not the target, so reaching it
  // doesn't finish the walk.
  if (routeNodes.size() > 1) return false;
  const double goal = routeNodes.front().percent;
  return direction == SplineDirection::Forward ? Percent() >= goal : Percent() <= goal;
}

void WalkSpline::SetPercent(double percent, bool checkTriggers, bool handleJunctions) {
  SplineFollower::SetPercent(percent, checkTriggers, handleJunctions);
}

double WalkSpline::GetStartPercent() const {
  // Walking back from 0.9 to a target at 0.3 limits the last leg to 0.3..1; walking forward to 0.3
  // limits it to 0..0.3 through GetEndPercent.
  if (routeNodes.size() == 1 && direction == SplineDirection::Backward) return routeNodes.front().percent;
  return 0;
}

double WalkSpline::GetEndPercent() const {
  if (routeNodes.size() == 1 && direction == SplineDirection::Forward) return routeNodes.front().percent;
  return 1;
}

void WalkSpline::Start() {
  rotate = false;
  wrapMode = SplineWrapMode::Clamp;
  if (Spline* s = spline.get()) animateByWalking = s->GetComponent<AnimateByWalking>();
  walkAnimations = object().GetComponentInChildren<WalkAnimations>(true);
  if (Spline* s = spline.get()) ApplyScaleFactors(*s);
  SplineFollower::Start();
}

// Announces the walker to the spline and the path to the walker, then takes over the path's
// scales. Start and SwitchSplines both call it, so the first spline is announced like the later
// ones.
void WalkSpline::ApplyScaleFactors(Spline& s) {
  s.object().SendMessage("OnActorEnteredSpline", Ref<Object>(&object()));
  if (auto* path = s.GetComponent<WalkPath>()) {
    object().SendMessage("OnEnterWalkPath", Ref<WalkPath>(path));
    scaleFrom = path->startScale;
    scaleTo = path->endScale;
  } else {
    // Without the reset, a spline with no WalkPath would keep the scales of the one before it.
    scaleFrom = scaleTo = 1;
  }
}

void WalkSpline::TrackPercent(double percent) {
  onUpdate(percent);
  if (AnimateByWalking* a = animateByWalking.get()) a->SetPercent(static_cast<float>(percent));
  if (WalkAnimations* w = walkAnimations.get()) {
    // Linear between the two ends: from 1 to 0.5, percent 0.5 gives 0.75. The present flip flag is
    // passed back in below, so only the size changes.
    w->scaleFactor = scaleFrom + static_cast<float>(std::clamp(percent, 0.0, 1.0)) * (scaleTo - scaleFrom);
    w->ConfigureWithFlippedFlag(w->isFlipped);
  }
}

// Handles the first pass of the list, which must not be empty. The exit comes before the route
// checks, so it is used even where the route ends or has no further leg.
void WalkSpline::OnNodesPassed(const std::vector<SplineNodePass>& passed) {
  const SplineNodePass& pass = passed.front();
  SplineNode* node = pass.node.get();
  log::Info("PassNode {}", node ? node->Name() : std::string("null"));
  // Using an exit may destroy this walker; the reference shows that afterwards, before any member
  // is touched again.
  Ref<WalkSpline> self(this);

  if (object().CompareTag(kPlayerTag) && node && node->IsActiveAndEnabled()) {
    JunctionExit* exit = nullptr;
    for (JunctionExit* e : node->object().GetComponents<JunctionExit>()) {
      // JunctionExit is not itself a Component, so the cast is needed to read the enabled flag;
      // the first enabled exit is taken.
      auto* c = dynamic_cast<Component*>(e);
      if (c && c->enabled()) {
        exit = e;
        break;
      }
    }
    // While the avatar is still entering from its previous location, a junction it passes must not
    // send it out through an exit.
    const bool entering = AvatarInputController::IsEnteringFromPreviousLocation();
    log::Info(">>>>>Is Exit Null{0}, Is Entering From Previous Location{1}", exit == nullptr, entering);
    if (exit && !entering) {
      log::Info("{} triggered Scene Instantiation.", Name());
      exit->UseExit();
      if (!self) return;
    }
  }

  if (routeNodes.empty()) {
    log::Error("Empty route!");
    Drop();
    return;
  }
  if (routeNodes.front().spline != spline) {
    log::Error("Walk Route first node is not on current spline!");
    Drop();
    return;
  }
  if (routeNodes.size() < 2 || !node || node->connections.size() == 1) return;

  Spline* next = routeNodes[1].spline.get();
  const SplineConnection* from = nullptr;
  const SplineConnection* to = nullptr;
  // The point is compared as well as the spline because one spline can meet a node at more than
  // one point.
  for (const SplineConnection& c : node->connections)
    if (c.spline == spline && c.point == pass.point) from = &c;
  if (!from && !node->connections.empty()) from = &node->connections.front();
  for (const SplineConnection& c : node->connections)
    if (&c != from && c.spline.get() == next && next) to = &c;
  // The node doesn't lead to the next leg, so the walker stays on its spline.
  if (!to) return;
  SwitchSplines(*from, *to);
}

// Needs at least two route nodes, which OnNodesPassed has checked. The old spline and path get
// their exit messages before the new ones are entered.
void WalkSpline::SwitchSplines(const SplineConnection& from, const SplineConnection& to) {
  Spline* old = spline.get();
  Spline* next = to.spline.get();
  if (!old || !next) return;
  log::Info("Walk Route switching from spline {} to {}", old->Name(), next->Name());
  old->object().SendMessage("OnActorExitedSpline", Ref<Object>(&object()));
  if (auto* path = old->GetComponent<WalkPath>()) object().SendMessage("OnExitWalkPath", Ref<WalkPath>(path));
  ApplyScaleFactors(*next);

  // Measured while the follower is still on the old spline. A walker 0.3 units past the junction
  // starts 0.3 units beyond it on the next spline, so no distance is lost at a switch.
  const double overshoot = old->Length(old->PointPercent(from.point), Percent());
  SetSpline(next);
  Rebuild();
  const double start = next->PointPercent(to.point);
  // The finished leg has to go first, so that the goal and direction below belong to the new
  // spline.
  routeNodes.erase(routeNodes.begin());
  const double goal = routeNodes.front().percent;
  animateByWalking = next->GetComponent<AnimateByWalking>();
  direction = start < goal ? SplineDirection::Forward : SplineDirection::Backward;
  double at = Travel(start, overshoot, direction);
  // On a short last leg the carried distance could pass the target: from 0.1 towards 0.15, a
  // travel to 0.2 is held at 0.15.
  if (routeNodes.size() == 1)
    at = direction == SplineDirection::Forward ? std::min(at, goal) : std::max(at, goal);
  SetPercent(at);
}

void WalkSpline::Drop() { Object::Destroy(this); }

KAVEL_COMPONENT(WalkPath) {
  FIELD(startScale);
  FIELD(endScale);
  FIELD(orderOffset);
  FIELD(sortLayerName);
}

KAVEL_COMPONENT(SteppingWalkPath) {
  BASE(WalkPath);
  FIELD(StepPoints);
  FIELD(AppliesToSpline);
}

KAVEL_COMPONENT(WalkSpline) {
  BASE(SplineFollower);
  FIELD(scaleFrom);
  FIELD(scaleTo);
  FIELD(walkAnimations);
  FIELD(animateByWalking);
  FIELD(onUpdate);
}

}  // namespace kavel
