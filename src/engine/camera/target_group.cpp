/*
 * Keeps the enabled target groups in a list, and UpdateTargetGroups moves each one's object to the
 * weighted centre of its members. CameraGroupFraming works at the body stage on the group that the
 * camera follows, and fits the orthographic size to the box around the members. Centre and Bounds
 * both filter through Counts, so a member that does not pull the centre does not widen the view
 * either.
 */
#include "engine/camera/target_group.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app_static.h"

namespace kavel {

namespace {
AppStatic<std::vector<CameraTargetGroup*>> g_groups;

bool Counts(const CameraGroupMember& m) { return m.target && m.weight > 0 && std::isfinite(m.weight); }
}  // namespace

namespace detail {
void UpdateTargetGroups() {
  std::vector<Ref<CameraTargetGroup>> all(g_groups->begin(), g_groups->end());
  for (Ref<CameraTargetGroup>& g : all)
    if (CameraTargetGroup* group = g.get()) group->MoveToCentre();
}
}  // namespace detail

void CameraTargetGroup::OnEnable() { g_groups->push_back(this); }
void CameraTargetGroup::OnDisable() { std::erase(*g_groups, this); }

std::optional<glm::vec3> CameraTargetGroup::Centre() const {
  glm::vec3 sum(0);
  float total = 0;
  for (const CameraGroupMember& m : targets) {
    if (!Counts(m)) continue;
    sum += m.target->transform().position() * m.weight;
    total += m.weight;
  }
  // Without a counted member the total stays 0; returning empty here avoids a division by zero and
  // leaves the group's object where it was.
  if (total <= 0) return std::nullopt;
  return sum / total;
}

bool CameraTargetGroup::Bounds(glm::vec2& lo, glm::vec2& hi) const {
  bool any = false;
  for (const CameraGroupMember& m : targets) {
    if (!Counts(m)) continue;
    glm::vec2 p(m.target->transform().position());
    // A negative radius counts as 0, since it would otherwise turn the member's box inside out.
    float r = std::max(m.radius, 0.f);
    lo = any ? glm::min(lo, p - r) : p - r;
    hi = any ? glm::max(hi, p + r) : p + r;
    any = true;
  }
  return any;
}

void CameraTargetGroup::AddMember(Ref<Object> target, float weight, float radius) {
  if (!target) return;
  // A target is listed once through here: adding it again overwrites its weight and radius instead
  // of doubling its pull.
  for (CameraGroupMember& m : targets)
    if (m.target == target) {
      m.weight = weight, m.radius = radius;
      return;
    }
  targets.push_back({{}, target, weight, radius});
}

void CameraTargetGroup::RemoveMember(Ref<Object> target) {
  std::erase_if(targets, [&](const CameraGroupMember& m) { return m.target == target; });
}

void CameraTargetGroup::MoveToCentre() {
  std::optional<glm::vec3> c = Centre();
  if (!c) return;
  glm::vec3 at = transform().position();
  // Only x and y follow the members; the object keeps its own z.
  glm::vec3 to(c->x, c->y, at.z);
  if (to != at) transform().SetPosition(to);
}

void CameraGroupFraming::PostPipelineStageCallback(VirtualCamera& camera, CameraStage stage,
                                                   CameraState& state, float) {
  if (stage != CameraStage::Body) return;
  Object* followed = camera.follow.get();
  CameraTargetGroup* group = followed ? followed->GetComponent<CameraTargetGroup>() : nullptr;
  glm::vec2 lo, hi;
  if (!group || !group->Bounds(lo, hi)) return;
  // Measured from the view's centre, which the follow's damping and dead zone may hold off the group's.
  glm::vec2 c(state.position);
  // Takes the farther side on each axis, because the view grows evenly about its centre: with the
  // centre at 0, a box from -2 to 6 needs a reach of 6, not its half-width of 4.
  glm::vec2 reach = glm::max(glm::abs(lo - c), glm::abs(hi - c));
  float share = std::clamp(framingSize, 0.05f, 1.f);
  float size = std::max(reach.y, reach.x / std::max(state.aspect, 1e-3f)) / share;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires; with a minimum of 5 and a maximum of 3 the size is 5.
  state.orthographicSize =
      std::clamp(size, minimumOrthographicSize, std::max(minimumOrthographicSize, maximumOrthographicSize));
}

KAVEL_RECORD(CameraGroupMember) {
  FIELD(target);
  FIELD(weight);
  FIELD(radius);
}

KAVEL_COMPONENT(CameraTargetGroup) {
  FIELD(targets);
  OPERATION(AddMember);
  OPERATION(RemoveMember);
}

KAVEL_COMPONENT(CameraGroupFraming) {
  FIELD(framingSize);
  FIELD(minimumOrthographicSize);
  FIELD(maximumOrthographicSize);
}

}  // namespace kavel
