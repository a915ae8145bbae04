#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "engine/spline/spline_node.h"
#include "engine/spline/spline_trigger.h"

namespace kavel {

namespace {
// Samples of the distance table per segment. Lengths come out as the sum of chords between samples; at
// this density a segment that turns through a right angle loses about one part in 20000.
constexpr int kSamplesPerSegment = 32;
// Below this (in local units) two neighbouring points count as one place.
constexpr float kSamePlace = 1e-6f;
// Bisection steps that refine a projection within two samples of the nearest chord.
constexpr int kRefineSteps = 40;

double Clamp01(double p) {
  if (!(p >= 0)) return 0;  // NaN too
  return p > 1 ? 1 : p;
}

// The nearest point of a chord to q, as a fraction 0..1 along it, and its squared distance.
double NearestOnChord(const glm::vec3& a, const glm::vec3& b, const glm::vec3& q, float& dist2) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  double u = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.f, 1.f) : 0.0;
  glm::vec3 p = a + ab * static_cast<float>(u);
  dist2 = glm::dot(q - p, q - p);
  return u;
}
}  // namespace

void FieldTraits<SplinePoint>::Load(const Node& n, SplinePoint& v, LoadContext& ctx) {
  if (n.IsSequence()) {
    FieldTraits<glm::vec3>::Load(n, v.position, ctx);
  } else {
    detail::LoadRecord(n, &v, TypeOf<SplinePoint>(), ctx);
  }
}

int Spline::SegmentCount() const {
  int n = PointCount();
  if (n < 2) return 0;
  return closed ? n : n - 1;
}

double Spline::PointPercent(int index) const {
  At(points, index);  // range check
  int segments = SegmentCount();
  return segments == 0 ? 0.0 : static_cast<double>(index) / segments;
}

glm::vec3 Spline::PointPosition(int index) const {
  return transform().TransformPoint(At(points, index).position);
}

void Spline::EnsureBuilt() const {
  const glm::mat4& m = transform().localToWorld();
  bool same = built_ && builtClosed_ == closed && builtShape_ == shape && builtMatrix_ == m &&
              builtPoints_.size() == points.size();
  for (size_t i = 0; same && i < points.size(); ++i) same = builtPoints_[i] == points[i].position;
  if (!same) Build();
}

void Spline::Rebuild() { Build(); }

void Spline::Build() const {
  builtPoints_.clear();
  for (const SplinePoint& p : points) builtPoints_.push_back(p.position);
  builtClosed_ = closed;
  builtShape_ = shape;
  builtMatrix_ = transform().localToWorld();
  built_ = true;

  const std::vector<glm::vec3>& P = builtPoints_;
  const int n = static_cast<int>(P.size());
  const int segments = SegmentCount();
  // Open ends get a mirrored phantom point, so that the end tangents follow the first and last chords;
  // an open spline that ends where it began (a ring written with its first point repeated) borrows the
  // neighbours across the seam instead, so that it has no corner there.
  const bool seamless = !closed && n >= 3 && glm::length(P[0] - P[n - 1]) < kSamePlace;
  auto at = [&](int i) -> glm::vec3 {
    if (closed) return P[((i % n) + n) % n];
    if (i < 0) return seamless ? P[n - 2] : 2.f * P[0] - P[1];
    if (i >= n) return seamless ? P[1] : 2.f * P[n - 1] - P[n - 2];
    return P[i];
  };
  segments_.assign(segments, {});
  for (int s = 0; s < segments; ++s) {
    glm::vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
    Segment& seg = segments_[s];
    if (shape == SplineShape::Linear) {
      seg = {glm::vec3(0.f), glm::vec3(0.f), p2 - p1, p1};
      continue;
    }
    // Centripetal knots: intervals grow with the square root of the chord. Coincident points would give
    // a zero interval and divide by it, so they borrow the neighbouring interval.
    float d1 = std::sqrt(glm::length(p2 - p1));
    if (d1 < kSamePlace) d1 = 1;
    float d0 = std::sqrt(glm::length(p1 - p0));
    if (d0 < kSamePlace) d0 = d1;
    float d2 = std::sqrt(glm::length(p3 - p2));
    if (d2 < kSamePlace) d2 = d1;
    // The curve between p1 and p2 as a cubic Hermite piece, its tangents scaled to the interval d1.
    glm::vec3 m1 = d1 * ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1);
    glm::vec3 m2 = d1 * ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2);
    seg.a = 2.f * p1 - 2.f * p2 + m1 + m2;
    seg.b = -3.f * p1 + 3.f * p2 - 2.f * m1 - m2;
    seg.c = m1;
    seg.d = p1;
  }

  samples_.clear();
  const int count = segments * kSamplesPerSegment;
  samples_.reserve(count + 1);
  glm::vec3 previous = WorldAt(0);
  double distance = 0;
  samples_.push_back({previous, 0});
  for (int i = 1; i <= count; ++i) {
    glm::vec3 p = WorldAt(static_cast<double>(i) / count);
    distance += glm::length(p - previous);
    samples_.push_back({p, distance});
    previous = p;
  }
}

glm::vec3 Spline::LocalAt(double percent, glm::vec3* derivative) const {
  if (derivative) *derivative = glm::vec3(0.f);
  const int segments = static_cast<int>(segments_.size());
  if (segments == 0) return builtPoints_.empty() ? glm::vec3(0.f) : builtPoints_[0];
  double x = Clamp01(percent) * segments;
  int s = std::min(static_cast<int>(x), segments - 1);
  float t = static_cast<float>(x - s);
  const Segment& g = segments_[s];
  // d/dpercent = d/dt * segments.
  if (derivative) *derivative = ((3.f * g.a * t + 2.f * g.b) * t + g.c) * static_cast<float>(segments);
  return ((g.a * t + g.b) * t + g.c) * t + g.d;
}

glm::vec3 Spline::WorldAt(double percent) const {
  return glm::vec3(builtMatrix_ * glm::vec4(LocalAt(percent, nullptr), 1.f));
}

SplineSample Spline::EvaluateBuilt(double percent) const {
  SplineSample out;
  out.percent = Clamp01(percent);
  glm::vec3 d;
  out.position = glm::vec3(builtMatrix_ * glm::vec4(LocalAt(out.percent, &d), 1.f));
  glm::vec3 t = glm::mat3(builtMatrix_) * d;
  if (glm::dot(t, t) < 1e-12f) {
    // A standstill of the parameter (coincident points): take the direction across it instead.
    const double h = 1e-3;
    t = WorldAt(std::min(1.0, out.percent + h)) - WorldAt(std::max(0.0, out.percent - h));
  }
  out.tangent = glm::dot(t, t) < 1e-12f ? glm::vec3(1.f, 0.f, 0.f) : glm::normalize(t);
  return out;
}

SplineSample Spline::Evaluate(double percent) const {
  EnsureBuilt();
  return EvaluateBuilt(percent);
}

double Spline::DistanceBuilt(double percent) const {
  const int n = SampleCount();
  if (n < 2) return 0;
  double x = Clamp01(percent) * (n - 1);
  int i = std::min(static_cast<int>(x), n - 2);
  double f = x - i;
  return samples_[i].distance + f * (samples_[i + 1].distance - samples_[i].distance);
}

double Spline::PercentBuilt(double distance) const {
  const int n = SampleCount();
  if (n < 2 || !(distance > 0)) return 0;
  if (distance >= samples_.back().distance) return 1;
  auto it = std::upper_bound(samples_.begin(), samples_.end(), distance,
                             [](double d, const Sample& s) { return d < s.distance; });
  int i = static_cast<int>(it - samples_.begin()) - 1;
  double span = samples_[i + 1].distance - samples_[i].distance;
  double f = span > 0 ? (distance - samples_[i].distance) / span : 0;
  return (i + f) / (n - 1);
}

float Spline::Length() const {
  EnsureBuilt();
  return samples_.empty() ? 0.f : static_cast<float>(samples_.back().distance);
}

float Spline::Length(double from, double to) const {
  EnsureBuilt();
  return static_cast<float>(std::abs(DistanceBuilt(to) - DistanceBuilt(from)));
}

double Spline::DistanceAt(double percent) const {
  EnsureBuilt();
  return DistanceBuilt(percent);
}

double Spline::PercentAt(double distance) const {
  EnsureBuilt();
  return PercentBuilt(distance);
}

double Spline::Travel(double from, double distance, SplineDirection direction) const {
  EnsureBuilt();
  from = Clamp01(from);
  if (distance == 0 || std::isnan(distance)) return from;
  double signedDistance = distance * Sign(direction);
  double to = PercentBuilt(DistanceBuilt(from) + signedDistance);
  // The table's round trip may land a hair behind the start; never move backwards.
  return signedDistance > 0 ? std::max(to, from) : std::min(to, from);
}

SplineSample Spline::Project(const glm::vec3& world, double from, double to) const {
  EnsureBuilt();
  double lo = Clamp01(std::min(from, to)), hi = Clamp01(std::max(from, to));
  const int n = SampleCount();
  if (n < 2 || hi - lo <= 0) return EvaluateBuilt(lo);

  // The nearest chord of the sampled curve between lo and hi (the first of equally near ones) ...
  auto distance2 = [&](double p) {
    glm::dvec3 d = glm::dvec3(WorldAt(p)) - glm::dvec3(world);
    return glm::dot(d, d);
  };
  const double step = 1.0 / (n - 1);
  double best = lo;
  float bestDist2 = std::numeric_limits<float>::max();
  double a = lo;
  glm::vec3 pa = WorldAt(lo);
  int next = static_cast<int>(std::floor(lo / step)) + 1;
  while (a < hi) {
    double b = std::min(hi, next * step);
    glm::vec3 pb = WorldAt(b);
    float d2;
    double u = NearestOnChord(pa, pb, world, d2);
    if (d2 < bestDist2) {
      bestDist2 = d2;
      best = a + u * (b - a);
    }
    a = b;
    pa = pb;
    ++next;
  }

  // ... then the curve itself, within a sample either side of it: bisect on the sign of the slope of the
  // distance, (C(p) - q) . C'(p). The distance itself is too flat at its minimum to search on in floats.
  auto slope = [&](double p) {
    glm::vec3 d;
    glm::vec3 local = LocalAt(p, &d);
    glm::dvec3 offset = glm::dvec3(glm::vec3(builtMatrix_ * glm::vec4(local, 1.f))) - glm::dvec3(world);
    return glm::dot(offset, glm::dvec3(glm::mat3(builtMatrix_) * d));
  };
  double left = std::max(lo, best - step), right = std::min(hi, best + step);
  double refined;
  if (slope(left) >= 0) {
    refined = left;
  } else if (slope(right) <= 0) {
    refined = right;
  } else {
    for (int i = 0; i < kRefineSteps; ++i) {
      double mid = 0.5 * (left + right);
      (slope(mid) < 0 ? left : right) = mid;
    }
    refined = 0.5 * (left + right);
  }
  if (distance2(best) < distance2(refined)) refined = best;
  return EvaluateBuilt(refined);
}

std::vector<SplineNodeLink> Spline::NodesBetween(double from, double to) const {
  double lo = std::min(from, to), hi = std::max(from, to);
  auto inside = [&](double p) { return p >= lo && p <= hi; };
  std::vector<SplineNodeLink> out;
  for (const SplineNodeLink& link : nodes_) {
    if (link.point < 0 || link.point >= PointCount()) continue;  // the points shrank since it was added
    double p = PointPercent(link.point);
    if (inside(p) || (closed && link.point == 0 && inside(1.0))) out.push_back(link);
  }
  return out;
}

void Spline::Awake() {
  // Nodes that list this spline, in its own tree; nodes elsewhere add themselves when they wake.
  object().Root()->ForEachInTree([&](Object& o) {
    for (SplineNode* node : o.GetComponents<SplineNode>())
      for (const SplineConnection& c : node->connections)
        if (c.spline.get() == this) AddNode(c.point, node);
  });
}

void Spline::AddNode(int point, SplineNode* node) {
  for (const SplineNodeLink& link : nodes_)
    if (link.point == point && link.node.get() == node) return;
  if (point < 0 || point >= PointCount()) {
    // Both the spline's scan and the node's waking come here: say it once.
    std::pair<ThingId, int> refused{node->Id(), point};
    if (std::find(refusedNodes_.begin(), refusedNodes_.end(), refused) != refusedNodes_.end()) return;
    refusedNodes_.push_back(refused);
    log::Error("{}: junction {} names control point {}, but the spline has {} points", Path(), node->Path(),
               point, PointCount());
    return;
  }
  auto at = std::upper_bound(nodes_.begin(), nodes_.end(), point,
                             [](int p, const SplineNodeLink& l) { return p < l.point; });
  nodes_.insert(at, SplineNodeLink{point, Ref<SplineNode>(node)});
}

void Spline::RemoveNode(const SplineNode* node) {
  std::erase_if(nodes_, [&](const SplineNodeLink& l) { return l.node.Id() == node->Id(); });
}

void Spline::AddTriggerGroup(SplineTriggerGroup* group) {
  for (const auto& g : triggerGroups_)
    if (g.get() == group) return;
  triggerGroups_.push_back(group);
}

void Spline::RemoveTriggerGroup(const SplineTriggerGroup* group) {
  std::erase_if(triggerGroups_, [&](const Ref<SplineTriggerGroup>& g) { return g.Id() == group->Id(); });
}

KAVEL_RECORD(SplinePoint) { FIELD(position); }

KAVEL_COMPONENT(Spline) {
  FIELD(points);
  FIELD(closed);
  FIELD(shape);
  OPERATION(Rebuild);
}

}  // namespace kavel
