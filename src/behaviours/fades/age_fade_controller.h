#pragma once
// Cross-fades a sequence of objects by one age value: each object owns an equal slot of the age range
// 0..1, list order being age order, and hands over to the next across `crossoverSize` at the slot's end.
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class AgeFadeController : public Component {
 public:
  std::vector<Ref<Object>> targetObjects;  ///< the sequence; list order is age order
  float age = 0;                           ///< the age shown now, moving towards targetAge (age units)
  float targetAge = 0;                     ///< the age to move to
  float currentAge = 0;                    ///< the age last applied to the renderers
  float ageSpeed = 1;                      ///< age units per second
  float crossoverSize = 0.02f;             ///< age units of each cross-fade
  bool includeSpriteShapes = false;
  /// Per target object, every sprite renderer of its subtree (inactive ones included).
  std::vector<std::vector<Ref<SpriteRenderer>>> spriteRenderers;
  /// The same for sprite shapes; empty (no list at all) unless includeSpriteShapes.
  std::vector<std::vector<Ref<SpriteShapeRenderer>>> spriteShapes;

  /// The shown age then moves to `age` at ageSpeed.
  void SetTargetAge(float age);
  /// Jumps to `age` (target included) and applies it, unless it is the age applied already.
  void SetAge(float age);
  /// Gathers the renderer lists again from targetObjects.
  void GetSpriteRenderers();
  /// Applies the alphas for the present age.
  void UpdateSpriteRenderers();

  /// The alpha of object `index` of `count` at age `a` with crossover `c`.
  static float AlphaAt(int index, int count, float a, float c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace kavel
