/*
 * Turns a seed's touchdown on one of four grounds into a label for the story's state machine and a
 * scene that plays out. Each landing operation passes through Land first, which admits a seed
 * once, then destroys the seed at once or hands it on. On rocks, thorns and good soil it goes to a
 * timed routine that clears it away, shows growth and reports by label; on the path it goes to a
 * crow, whose completion event sends the label. The camera operations work apart from this, on the
 * follow group alone.
 */
#include "minigames/sling/sower_parable.h"

#include <algorithm>

#include "behaviours/animator/animator_properties.h"
#include "engine/animation/animator.h"
#include "engine/camera/follow_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"

namespace kavel {
namespace {

// Compared with the machine's own state names. If the first two stopped matching, early seeds on
// rocks or thorns would be let through; if the third did, good soil would refuse every seed while
// a machine is set.
constexpr const char* kPathState = "PathState";
constexpr const char* kRocksState = "RocksState";
constexpr const char* kGoodSoilState = "GoodSoilState";
// Doubles as the tail of the final label: "On" + "Rocks" sends "OnRocks", so a new spelling here
// changes what the machine hears.
constexpr const char* kRocks = "Rocks";
constexpr const char* kThorns = "Thorns";

/// The member of the target group that follows the seed.
constexpr size_t kSeedMember = 1;

}  // namespace

bool SowerParable::Land(const Ref<Object>& seed) {
  Object* o = seed.get();
  if (!o || o->IsDestroyed()) return false;
  // Seeds destroyed since the last landing are swept here, which keeps the list from growing with
  // every shot.
  std::erase_if(landed_, [](const Ref<Object>& r) { return !r || r->IsDestroyed(); });
  // Where two grounds meet, a seed may touch both in one step; the first to hear it keeps it.
  if (std::find(landed_.begin(), landed_.end(), seed) != landed_.end()) {
    log::Info("{} has landed already", o->Name());
    return false;
  }
  landed_.push_back(seed);
  if (auto* body = o->GetComponent<Rigidbody2D>()) {
    body->SetVelocity(glm::vec2(0));
    body->SetAngularVelocity(0);
    // With the velocity zeroed but gravity left on, the seed would start to fall again at the next
    // physics step.
    body->gravityScale = 0;
  }
  return true;
}

void SowerParable::Send(const std::string& label) {
  if (StateMachine* machine = stateMachine.get()) machine->TriggerByLabel(label);
}

std::string SowerParable::CurrentState() const {
  StateMachine* machine = stateMachine.get();
  return machine ? machine->CurrentState() : std::string();
}

void SowerParable::ClearAway(const Ref<Object>& seed) {
  if (Object* o = seed.get()) Object::Destroy(o);
}

void SowerParable::LandOnPath(Ref<Object> seed) {
  log::Info("Path!");
  if (!Land(seed)) return;
  Send("PathLanded");
  std::shared_ptr<Template> stored = crowPrefab.LoadNow();
  Object* crowObject = stored && stored->Root() ? stored->Instantiate(&object()) : nullptr;
  SowerParableCrow* crow = crowObject ? crowObject->GetComponent<SowerParableCrow>() : nullptr;
  if (!crow) {
    // No crow will come for it: it must not lie on the path for ever.
    if (crowObject) {
      log::Warning("{}: the crow \"{}\" has no SowerParableCrow", Path(), crowPrefab.Key());
      Object::Destroy(crowObject);
    }
    ClearAway(seed);
    return;
  }
  crowObject->transform().SetPosition(seed->transform().position());
  crowObject->transform().SetRotation(glm::quat(1, 0, 0, 0));
  crow->seed = seed;
  if (StateMachine* machine = stateMachine.get()) {
    // Drops whatever the crow's template had bound, so with a machine the label is the one thing
    // completion sends. The listener holds a Ref because the machine may be gone before the crow
    // finishes.
    crow->onComplete = EventList<>();
    Ref<StateMachine> told(machine);
    crow->onComplete.AddListener(machine, [told] {
      if (StateMachine* m = told.get()) m->TriggerByLabel("OnPath");
    });
  }
}

void SowerParable::LandOnRockyGround(Ref<Object> seed) {
  log::Info("Rocky ground!");
  if (!Land(seed)) return;
  Send("RocksLanded");
  // Read after the label is sent, so a state change that the label causes at once already counts.
  // Without a machine the state is empty, matches nothing here, and the roots grow.
  if (CurrentState() == kPathState) {
    ClearAway(seed);
    return;
  }
  StartRoutine(GrowShallowRoots(seed, kRocks, false));
}

void SowerParable::LandInThorns(Ref<Object> seed) {
  log::Info("Thorns!");
  if (!Land(seed)) return;
  Send("ThornsLanded");
  const std::string state = CurrentState();
  if (state == kPathState || state == kRocksState) {
    ClearAway(seed);
    return;
  }
  StartRoutine(GrowShallowRoots(seed, kThorns, true));
}

void SowerParable::LandInGoodSoil(Ref<Object> seed) {
  log::Info("Good soil!");
  if (!Land(seed)) return;
  // The machine is tested first because an empty state also differs from the good soil's, and
  // would turn every seed away where no machine is set.
  if (stateMachine && CurrentState() != kGoodSoilState) {
    ClearAway(seed);
    return;
  }
  StartRoutine(GrowFruitfulTree(seed));
}

// The seed and soil are taken by value since the routine outlives its caller; references could
// dangle after the first wait.
Routine SowerParable::GrowShallowRoots(Ref<Object> seed, std::string soil, bool choke) {
  // Kept in case the seed vanishes during the wait: the roots then still have a place to grow.
  glm::vec3 at = seed->transform().position();
  co_await Seconds(kGrowDelay);
  if (Object* o = seed.get()) {
    at = o->transform().position();
    Object::Destroy(o);
  }
  if (choke) {
    if (Animator* thorns = thornsAnimator.get()) thorns->SetTrigger("Choke");
  }
  std::shared_ptr<Template> stored = shallowRootsPrefab.LoadNow();
  if (!stored || !stored->Root()) co_return;
  Object* roots = stored->Instantiate(&object());
  if (!roots) co_return;
  roots->transform().SetPosition(at);
  roots->transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (soil == kThorns) {
    if (auto* wilt = roots->GetComponent<SetAnimatorBoolProperty>()) wilt->SetPropertyTrue();
  } else {
    if (auto* camera = roots->GetComponentInChildren<VirtualCamera>(true)) camera->follow = sun;
    if (Animator* beam = sunAnimator.get()) {
      beam->SetTrigger("Beam");
    } else {
      log::Warning("{}: no sun animator to beam on the roots", Path());
    }
  }
  co_await Seconds(kTellDelay);
  Send("On" + soil);
}

Routine SowerParable::GrowFruitfulTree(Ref<Object> seed) {
  co_await Seconds(kGrowDelay);
  ClearAway(seed);
  // The tree is switched on where it stands in the scene, not moved to the seed.
  if (Object* tree = fruitfulTree.get()) tree->SetActive(true);
  co_await Seconds(kTellDelay);
  Send("OnGoodSoil");
}

// Replacing an existing member changes its target alone, so its weight and radius carry over from
// seed to seed. With one member in the group, the added one lands at index 1, where later calls
// find it.
void SowerParable::SetCameraTarget(Ref<Object> target) {
  FollowGroup* group = cameraTargetGroup.get();
  if (!group) return;
  if (group->targets.size() > kSeedMember) {
    group->targets[kSeedMember].target = target;
  } else {
    // A group without a place for the seed yet takes it as a new member, rather than reading past its end.
    FollowGroupMember member;
    group->AddMember(target, member.weight, member.radius);
  }
}

void SowerParable::SetCameraTargetRadius(float radius) {
  FollowGroup* group = cameraTargetGroup.get();
  // A radius set before the group has a second member is dropped, not remembered.
  if (!group || group->targets.size() <= kSeedMember) return;
  group->targets[kSeedMember].radius = radius;
}

KAVEL_COMPONENT(SowerParable) {
  FIELD(crowPrefab);
  FIELD(shallowRootsPrefab);
  FIELD(thornsAnimator);
  FIELD(fruitfulTree);
  FIELD(cameraTargetGroup);
  FIELD(sun);
  FIELD(sunAnimator);
  FIELD(stateMachine);
  OPERATION(LandOnPath);
  OPERATION(LandOnRockyGround);
  OPERATION(LandInThorns);
  OPERATION(LandInGoodSoil);
  OPERATION(SetCameraTarget);
  OPERATION(SetCameraTargetRadius);
}

void SowerParableCrow::TakeSeed() {
  if (Object* o = seed.get()) {
    log::Info("{} takes {}", Name(), o->Name());
    Object::Destroy(o);
  }
}

void SowerParableCrow::Complete() { onComplete(); }

KAVEL_COMPONENT(SowerParableCrow) {
  FIELD(seed);
  FIELD(onComplete);
  OPERATION(TakeSeed);
  OPERATION(Complete);
}

}  // namespace kavel
