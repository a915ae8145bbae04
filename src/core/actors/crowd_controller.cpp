#include "core/actors/crowd_controller.h"

#include <utility>

#include "engine/render/sorting.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline_follower.h"

namespace kavel {
namespace {
constexpr float kMinWalkSpeed = 0.9f;  ///< world units per second; each person's is random between these
constexpr float kMaxWalkSpeed = 1.0f;
constexpr const char* kBackgroundSpline = "OverTheHill";
constexpr const char* kNearSpline = "FromBottomSpline";
}  // namespace

void CrowdController::OnEnable() {
  genderIndex = 0;
  splineIndex = 0;
  stream_.Stop();
  stream_ = StartRoutine(Stream());
}

// Routines outlive a disabled component: the loop is stopped with it, so that enabling it again while a
// wait is under way never runs two loops.
void CrowdController::OnDisable() { stream_.Stop(); }

Routine CrowdController::Stream() {
  while (IsActiveAndEnabled()) {
    co_await Seconds(period);
    SendPerson();
  }
}

void CrowdController::SpeedUp(float factor) {
  if (!(factor > 0)) {
    log::Warning("CrowdController on {}: SpeedUp({}) refused, the factor must be above 0", Name(), factor);
    return;
  }
  period /= factor;
}

void CrowdController::MoveToDefaultLayer(Ref<Object> user) {
  if (!user) return;
  if (auto* group = user->GetComponent<SortingGroup>()) group->sortingLayerName = "Default";
}

void CrowdController::Shuffle() {
  Random& r = random();
  const int n = static_cast<int>(splines.size());
  for (int i = 0; i < n; ++i) std::swap(splines[i], splines[r.Range(i, n)]);
}

Object* CrowdController::SendPerson() {
  if (splines.empty() || personTemplates.empty()) return nullptr;
  // Stage data may have set the index anywhere; it never leaves the list.
  if (splineIndex < 0 || splineIndex >= static_cast<int>(splines.size())) splineIndex = 0;
  Spline* path = splines[splineIndex].get();
  if (++splineIndex >= static_cast<int>(splines.size())) {
    splineIndex = 0;
    if (randomiseOrder) Shuffle();
  }

  const bool female = genderIndex == 0;
  genderIndex = female ? 1 : 0;
  const auto& list = female ? femaleTemplates : personTemplates;
  if (list.empty()) {
    // A turn of a kind that has no templates sends nobody; the turns go on.
    log::Info("CrowdController on {}: no female templates, nobody sent this time", Name());
    return nullptr;
  }
  const Template* chosen = list[random().Range(0, static_cast<int>(list.size()))].get();

  if (!path || path->PointCount() == 0) {
    log::Warning("CrowdController on {}: a spline of its list is missing or has no points; nobody sent",
                 Name());
    return nullptr;
  }
  if (!chosen || !chosen->Root()) {
    log::Warning("CrowdController on {}: a template of its lists is missing; nobody sent", Name());
    return nullptr;
  }

  // Copied inactive and wired before it wakes, so that nothing of it (its facing, its depth) sees it
  // anywhere but at the start of its spline.
  Object* stored = chosen->Root();
  const bool wasActive = stored->ActiveSelf();
  stored->SetActive(false);
  Object* person = Object::Copy(*stored, &object());
  stored->SetActive(wasActive);
  person->transform().SetPosition(path->PointPosition(0));
  if (auto* group = person->GetComponent<SortingGroup>()) {
    if (path->Name() == kBackgroundSpline) {
      group->sortingLayerName = "Background";
    } else if (path->Name() == kNearSpline) {
      group->sortingLayerName = "Near Foreground";
      log::Info("Putting person in 'near foreground'");
    } else {
      log::Info("Not putting person anywhere: {}", path->Name());
    }
  }

  auto* follower = person->AddComponent<SplineFollower>();
  follower->spline = path;
  follower->speed = random().Range(kMinWalkSpeed, kMaxWalkSpeed);
  follower->rotate = false;
  follower->useTriggers = true;
  Ref<Object> walker(person);
  follower->onEndReached.AddListener(follower, [walker] {
    if (walker) Object::Destroy(walker.get());
  });
  person->SetActive(true);
  return person;
}

KAVEL_COMPONENT(CrowdController) {
  FIELD(splines);
  FIELD(personTemplates);
  FIELD(femaleTemplates);
  FIELD(period);
  FIELD(randomiseOrder);
  FIELD(genderIndex);
  FIELD(splineIndex);
  OPERATION(SpeedUp);
  OPERATION(MoveToDefaultLayer);
}

}  // namespace kavel
