/*
 * One routine drives the spawning: OnEnable resets the counters and starts it, and it calls Spawn
 * between random waits until the limit is reached or the component is found disabled. It empties
 * `spawnCoroutine` as it ends, and SpawnExtra starts a new one just when that handle is empty.
 */
#include "behaviours/particles/prefab_spawner.h"

#include "engine/physics/colliders.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/sound/audio_source.h"

namespace kavel {

void PrefabSpawner::OnEnable() {
  sequenceIndex = 0;
  spawnedSoFar = 0;
  // A wait begun before a disabling would otherwise wake and carry on beside the new routine, doubling
  // the rate: at most one runs.
  spawnCoroutine.Stop();
  spawnCoroutine = {};
  if (maxSpawned != 0) spawnCoroutine = StartRoutine(SpawnRoutine());
}

Routine PrefabSpawner::SpawnRoutine() {
  if (spawnImmediately) Spawn();
  while (enabled() && (maxSpawned < 0 || spawnedSoFar < maxSpawned)) {
    // A period of 2 and a window of 1 wait between 2 and 3 s.
    co_await Seconds(period + random().Range(0.f, spawnTimeWindow));
    // The component may have been disabled during the wait, so this is asked again.
    if (enabled()) Spawn();
  }
  spawnCoroutine = {};
}

void PrefabSpawner::SpawnExtra(int count) {
  if (count <= 0) return;
  // With a limit of 3 already used up, an extra 2 makes it 5, which leaves two copies to come.
  maxSpawned = maxSpawned < 0 ? count : maxSpawned + count;
  if (!spawnCoroutine) spawnCoroutine = StartRoutine(SpawnRoutine());
}

void PrefabSpawner::Spawn() {
  if (!prefab && prefabs.empty()) return;
  // Checked here as well as in the routine, because Spawn is also an operation that can be called
  // by itself.
  if (maxSpawned >= 0 && spawnedSoFar >= maxSpawned) return;

  glm::vec3 at = transform().position();
  std::vector<BoxCollider2D*> boxes = object().GetComponentsInChildren<BoxCollider2D>();
  std::erase_if(boxes, [](BoxCollider2D* b) { return !b->object().ActiveInHierarchy(); });
  if (!boxes.empty()) {
    // The box as written: its object's rotation and scale are not applied.
    const BoxCollider2D& box = *boxes[random().Range(0, static_cast<int>(boxes.size()))];
    glm::vec3 origin = box.transform().position();
    glm::vec2 centre = glm::vec2(origin) + box.offset;
    // A box at x 4 with offset 1 and width 2 gives an x from 4 to 6; z is the box object's own.
    at = {random().Range(centre.x - box.size.x / 2, centre.x + box.size.x / 2),
          random().Range(centre.y - box.size.y / 2, centre.y + box.size.y / 2), origin.z};
  }

  const TemplateRef* which = &prefab;
  if (!prefabs.empty()) {
    if (spawnSequentially) {
      int n = static_cast<int>(prefabs.size());
      // Brings a negative index, or one left from a longer list, into 0..n-1: with n = 3, -1
      // becomes 2 and 4 becomes 1.
      sequenceIndex = ((sequenceIndex % n) + n) % n;
      which = &prefabs[sequenceIndex];
      sequenceIndex = (sequenceIndex + 1) % n;
    } else {
      which = &prefabs[random().Range(0, static_cast<int>(prefabs.size()))];
    }
  }
  std::shared_ptr<Template> stored = which->LoadNow();
  if (stored && stored->Root()) {
    Object* copy = Object::Copy(*stored->Root(), object().Parent());
    copy->transform().SetPosition(at);
    glm::quat turn(1, 0, 0, 0);
    if (randomiseRotation)
      turn = glm::angleAxis(glm::radians(random().Range(0.f, 360.f)), glm::vec3(0, 0, 1));
    copy->transform().SetRotation(turn);
  }

  if (!spawnSounds.empty())
    if (auto* source = object().GetComponent<AudioSource>())
      source->PlayOneShot(spawnSounds[random().Range(0, static_cast<int>(spawnSounds.size()))]);
  ++spawnedSoFar;
}

KAVEL_COMPONENT(PrefabSpawner) {
  FIELD(prefab);
  FIELD(prefabs);
  FIELD(period);
  FIELD(spawnTimeWindow);
  FIELD(spawnSequentially);
  FIELD(maxSpawned);
  FIELD(spawnImmediately);
  FIELD(randomiseRotation);
  FIELD(spawnSounds);
  FIELD(sequenceIndex);
  FIELD(spawnedSoFar);
  OPERATION(Spawn);
  OPERATION(SpawnExtra);
}

}  // namespace kavel
