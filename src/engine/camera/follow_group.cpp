/*
 * Holds a list of the enabled groups and, on each UpdateFollowGroups call, moves each group's
 * object to the weighted mean of its members. VirtualCameraSystem makes that call before its
 * cameras follow, so a camera that follows the group aims at this frame's centre. GroupFraming
 * then runs after the body stage, when the view has already moved, and sizes it from the same
 * members' box.
 */
#include "engine/camera/follow_group.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app_static.h"

namespace kavel {

namespace {
AppStatic<std::vector<FollowGroup*>> g_groups;

// An infinite weight would turn the weighted mean into NaN; a NaN weight already fails the
// comparison with 0.
bool Counts(const FollowGroupMember& m) { return m.target && m.weight > 0 && std::isfinite(m.weight); }
}  // namespace

namespace detail {
void UpdateFollowGroups() {
  // Iterates over a copy of references, so the loop stays valid if a move changes the list, and a
  // group that is gone reads as null.
  std::vector<Ref<FollowGroup>> all(g_groups->begin(), g_groups->end());
  for (Ref<FollowGroup>& g : all)
    if (FollowGroup* group = g.get()) group->MoveToCentre();
}
}  // namespace detail

void FollowGroup::OnEnable() { g_groups->push_back(this); }
void FollowGroup::OnDisable() { std::erase(*g_groups, this); }

std::optional<glm::vec3> FollowGroup::Centre() const {
  glm::vec3 sum(0);
  float total = 0;
  for (const FollowGroupMember& m : targets) {
    if (!Counts(m)) continue;
    sum += m.target->transform().position() * m.weight;
    total += m.weight;
  }
  if (total <= 0) return std::nullopt;
  // Members at x 0 with weight 1 and x 10 with weight 3 give 30 / 4 = 7.5.
  return sum / total;
}

bool FollowGroup::Bounds(glm::vec2& lo, glm::vec2& hi) const {
  bool any = false;
  for (const FollowGroupMember& m : targets) {
    if (!Counts(m)) continue;
    glm::vec2 p(m.target->transform().position());
    float r = std::max(m.radius, 0.f);
    // The first counted member sets both corners, so the caller may pass them uninitialised; they
    // stay untouched when the result is false.
    lo = any ? glm::min(lo, p - r) : p - r;
    hi = any ? glm::max(hi, p + r) : p + r;
    any = true;
  }
  return any;
}

void FollowGroup::AddMember(Ref<Object> target, float weight, float radius) {
  if (!target) return;
  for (FollowGroupMember& m : targets)
    if (m.target == target) {
      m.weight = weight, m.radius = radius;
      return;
    }
  targets.push_back({{}, target, weight, radius});
}

void FollowGroup::RemoveMember(Ref<Object> target) {
  std::erase_if(targets, [&](const FollowGroupMember& m) { return m.target == target; });
}

void FollowGroup::MoveToCentre() {
  std::optional<glm::vec3> c = Centre();
  if (!c) return;
  glm::vec3 at = transform().position();
  glm::vec3 to(c->x, c->y, at.z);
  if (to != at) transform().SetPosition(to);
}

void GroupFraming::AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float) {
  if (stage != CameraStage::Body) return;
  Object* followed = camera.follow.get();
  FollowGroup* group = followed ? followed->GetComponent<FollowGroup>() : nullptr;
  glm::vec2 lo, hi;
  if (!group || !group->Bounds(lo, hi)) return;
  // Measured from the view's centre, which the follow's damping and dead zone may hold off the group's.
  glm::vec2 c(state.position);
  glm::vec2 reach = glm::max(glm::abs(lo - c), glm::abs(hi - c));
  float share = std::clamp(fill, 0.05f, 1.f);
  // The size is half the view's height, so the x reach is divided by the aspect: a reach of (8, 3)
  // at aspect 2 and fill 0.8 gives max(3, 4) / 0.8 = 5.
  float size = std::max(reach.y, reach.x / std::max(state.aspect, 1e-3f)) / share;
  state.orthographicSize = std::clamp(size, smallestSize, std::max(smallestSize, largestSize));
}

KAVEL_RECORD(FollowGroupMember) {
  FIELD(target);
  FIELD(weight);
  FIELD(radius);
}

KAVEL_COMPONENT(FollowGroup) {
  FIELD(targets);
  OPERATION(AddMember);
  OPERATION(RemoveMember);
}

KAVEL_COMPONENT(GroupFraming) {
  FIELD(fill);
  FIELD(smallestSize);
  FIELD(largestSize);
}

}  // namespace kavel
