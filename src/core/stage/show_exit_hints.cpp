#include "core/stage/show_exit_hints.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "core/stage/exit_point.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

void ShowExitHints::Awake() {
  if (ShowExitHints* current = instance->get(); current && current != this) {
    Object::Destroy(&object());
    return;
  }
  *instance = Ref<ShowExitHints>(this);
  App::Current().MoveToPersistent(object().Root());
  stored_ = hint.LoadNow();
  if (!stored_ || !stored_->Root()) {
    if (hint.IsSet()) log::Error("{}: the hint template {} could not be loaded", Path(), hint.Key());
    stored_.reset();
    return;
  }
  Replenish();
}

Object* ShowExitHints::MakeHint(const Template& stored, Object* holder) {
  Object* copy = Object::Copy(*stored.Root(), holder);
  copy->SetActive(false);
  copy->SetParent(&object(), false);
  pooledObjects.emplace_back(copy);
  availableObjects.emplace_back(copy);
  return copy;
}

void ShowExitHints::Replenish() {
  std::erase_if(pooledObjects, [](const Ref<Object>& o) { return !o; });
  std::erase_if(availableObjects, [](const Ref<Object>& o) { return !o; });
  if (!stored_ || static_cast<int>(pooledObjects.size()) >= poolSize) return;
  // Copies are made under an inactive holder so that none of them wakes before it is spawned.
  Object* holder = Object::Create("Hint pool", &object());
  holder->SetActive(false);
  while (static_cast<int>(pooledObjects.size()) < poolSize) MakeHint(*stored_, holder);
  Object::DestroyImmediate(holder);
}

void ShowExitHints::Spawn(Ref<Object> parent) {
  Object* at = parent.get();
  if (!at) return;
  Replenish();
  Object* hintObject = nullptr;
  while (!availableObjects.empty() && !hintObject) {
    hintObject = availableObjects.front().get();
    availableObjects.pop_front();
  }
  if (!hintObject) {
    log::Warning("No available objects in the pool. Consider increasing pool size.");
    return;
  }
  hintObject->SetParent(at, false);
  hintObject->transform().SetLocalPosition({0, 0, 0});
  hintObject->SetActive(true);
  if (rotateForExitDirection) {
    // From pointing left to the exit's direction, which points from the exit into the stage.
    ExitPoint* exit = at->GetComponent<ExitPoint>();
    glm::vec3 to = exit ? exit->exitDirection() : glm::vec3(-1, 0, 0);
    // A turn about the screen's axis, so that a hint is never flipped out of the picture's plane.
    float angle = glm::length(to) > 0 ? std::atan2(to.y, to.x) - std::atan2(0.f, -1.f) : 0.f;
    hintObject->transform().SetRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
  }
  std::erase_if(spawnedParticleEffects, [&](const auto& record) { return record.first.Id() == parent.Id(); });
  spawnedParticleEffects.emplace_back(parent, Ref<Object>(hintObject));
}

void ShowExitHints::Despawn(Ref<Object> parent) {
  auto it = std::find_if(spawnedParticleEffects.begin(), spawnedParticleEffects.end(),
                         [&](const auto& record) { return record.first.Id() == parent.Id(); });
  if (it == spawnedParticleEffects.end()) {
    log::Warning("No spawned Particle Effect found for the given parent. Can't despawn.");
    return;
  }
  Ref<Object> hintRef = it->second;
  spawnedParticleEffects.erase(it);
  Object* hintObject = hintRef.get();
  if (!hintObject) return;  // gone with its parent
  hintObject->SetActive(false);
  hintObject->SetParent(&object(), false);
  availableObjects.push_back(hintRef);
}

void ShowExitHints::TidyUp() {
  std::vector<Ref<Object>> parents;
  for (const auto& [parent, hintObject] : spawnedParticleEffects) {
    Object* p = parent.get();
    if (!p || !p->ActiveInHierarchy()) parents.push_back(parent);
  }
  for (const Ref<Object>& parent : parents) {
    if (parent) {
      Despawn(parent);
    } else {
      // A parent destroyed with its stage took its hint along: forget the record; a new hint takes
      // the lost one's place.
      std::erase_if(spawnedParticleEffects,
                    [&](const auto& record) { return record.first.Id() == parent.Id(); });
    }
  }
  Replenish();
}

KAVEL_COMPONENT(ShowExitHints) {
  FIELD(hint);
  FIELD(poolSize);
  FIELD(rotateForExitDirection);
  OPERATION(Spawn);
  OPERATION(Despawn);
  OPERATION(TidyUp);
}

}  // namespace kavel
