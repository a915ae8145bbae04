#pragma once
// Copies of templates over time, at random points of the box colliders below the spawner.
#include <memory>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/sound/audio_clip.h"

namespace kavel {

/// Makes a copy of a template every `period` (+ up to `spawnTimeWindow`) seconds while enabled, as a
/// sibling of its object, at a random point of a random active BoxCollider2D in its subtree (its own
/// position when there is none). Copies are not tracked once made.
class PrefabSpawner : public Component {
 public:
  TemplateRef prefab;                ///< copied when `prefabs` is empty
  std::vector<TemplateRef> prefabs;  ///< picked at random, or in turn with `spawnSequentially`
  float period = 0;                  ///< seconds between copies
  float spawnTimeWindow = 0;         ///< seconds: a random 0..this is added to each wait
  bool spawnSequentially = false;
  int maxSpawned = -1;             ///< copies per enabling; below 0: no limit; 0: none until SpawnExtra
  bool spawnImmediately = true;    ///< the first copy comes at once, not after the first wait
  bool randomiseRotation = false;  ///< a random turn about z, 0..360 degrees
  std::vector<std::shared_ptr<AudioClip>> spawnSounds;  ///< one played per copy, on the AudioSource here
  int sequenceIndex = 0;                                ///< the next entry of `prefabs` in turn
  int spawnedSoFar = 0;

  /// Makes one copy now, within the limit.
  void Spawn();
  /// Raises the limit by `count` (sets it to `count` when there was none) and starts spawning again when
  /// it had ended. Nothing for a count of 0 or less.
  void SpawnExtra(int count);
  /// Whether the spawn routine runs.
  bool Spawning() const { return static_cast<bool>(spawnCoroutine); }

 protected:
  void OnEnable() override;

 private:
  Routine SpawnRoutine();
  RoutineHandle spawnCoroutine;
};

}  // namespace kavel
