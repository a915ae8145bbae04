/*
 * OnEnable launches the copy and Update steps its flight: gravity changes the speed first, and the
 * new speed then moves the copy.
 */
#include "behaviours/particles/prefab_canon.h"

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void PrefabCanon::OnEnable() {
  currentVelocity = velocity;
  // Cleared before loading, so that Update stays idle when there is no template and does not move
  // the copy of an earlier throw.
  instance = nullptr;
  std::shared_ptr<Template> stored = prefab.LoadNow();
  if (!stored || !stored->Root()) return;
  Object* copy = Object::Copy(*stored->Root(), prefabParent.get());
  copy->transform().SetPosition(transform().position());
  copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
  instance = copy;
}

void PrefabCanon::Update() {
  Object* copy = instance.get();
  if (!copy) return;
  float dt = clock::DeltaTime();
  // A launch speed of 2 with gravity 5 is 1.5 after 0.1 s.
  currentVelocity.y -= gravity * dt;
  copy->transform().Translate(currentVelocity * dt);
  if (copy->transform().position().y < transform().position().y + floorOffset) {
    object().SetActive(false);
    if (destroyOnLanding) Object::Destroy(copy);
  }
}

KAVEL_COMPONENT(PrefabCanon) {
  FIELD(prefab);
  FIELD(velocity);
  FIELD(floorOffset);
  FIELD(gravity);
  FIELD(prefabParent);
  FIELD(destroyOnLanding);
}

}  // namespace kavel
