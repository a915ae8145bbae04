#pragma once
// Two-dimensional water: drops that are small physical bodies, so that they fall, collide, pool in
// hollows and fill them. The drops at rest are drawn as one body of water with a smooth surface; those
// falling or splashing as blobs.
//
//   WaterEffect2D: {rate: 30, maxParticles: 300, width: 1.5, dropRadius: 0.12, sprite: art/rain/water_blob}
//
// Each drop is a child object "Water Drop" of the effect, with a Rigidbody2D, a CircleCollider2D and a
// WaterParticle2D, on the layer `dropLayer`. A drop switched off (by a catcher, or at the end of its
// life) is born again from the spout when the effect next emits; the effect never holds more than
// `maxParticles` drops.
#include <memory>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace kavel {

class WaterEffect2D;

/// Marks a drop of a water effect: what catchers look for on the objects they touch.
class WaterParticle2D : public Component {
 public:
  Ref<WaterEffect2D> effect;  ///< the effect the drop belongs to
};

class WaterEffect2D : public Renderer {
 public:
  bool emitting = true;            ///< whether the spout pours
  float rate = 20;                 ///< drops per second while emitting, 0 or more
  int maxParticles = 200;          ///< drops alive at once, at most
  float width = 1;                 ///< world units: the spout's width, centred on the object, along its x
  glm::vec2 startVelocity{0, -1};  ///< world units per second, each drop's at birth
  float dropRadius = 0.12f;        ///< world units: the drop's collider, on average
  /// 0..0.9: drops' radii spread this share either side of `dropRadius`. Drops all of one size stack
  /// like oranges and hold slopes; mixed sizes slump and lie flatter, as water does.
  float radiusSpread = 0.35f;
  float drawSize = 3;  ///< the drawn blob across, in collider radii (above 2 so that drops merge)
  float lifetime = 0;  ///< seconds a drop lives; 0: until something switches it off
  float friction = 0;  ///< the drops' friction, 0 and up
  /// World units per second squared: a random sideways jostle of every drop at each physics step, which
  /// lets heaps of drops slump level as water would. 0: none.
  float agitation = 0;
  float linearDamping = 0.2f;  ///< per second, 0 and up: calms the pool
  /// Draws the drops at rest as one body of water with a smooth surface and a pale line along it; false
  /// draws every drop as a blob.
  bool surface = true;
  float restingSpeed = 1.5f;  ///< world units per second: drops slower than this belong to the body
  int dropLayer = layer::kWater;
  Color color{0.36f, 0.58f, 0.78f, 0.85f};  ///< tints the blob; straight alpha
  std::shared_ptr<render::Sprite> sprite;   ///< null: a soft round dot

  void StartEmitting() { emitting = true; }
  void StopEmitting() { emitting = false; }
  /// Switches every drop off at once.
  void Clear();
  /// Makes `count` drops now, emitting or not (as many as the limit allows).
  void Emit(int count);

  /// Drops alive now (active).
  int liveCount() const;
  /// Drops that something else (a catcher) switched off, counted as they are born again.
  int caughtCount() const { return caught_; }
  /// The drops made so far, alive or not, oldest first.
  const std::vector<Ref<Object>>& drops() const { return drops_; }
  /// The height of the highest live drop's centre whose x lies between `minX` and `maxX` (world units),
  /// or NaN when none does: how high the water stands there.
  float SurfaceHeight(float minX, float maxX) const;

  void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  std::shared_ptr<render::Texture> mainTexture() const override;

 protected:
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Pour(int count);
  Object* MakeDrop();

  std::vector<Ref<Object>> drops_;
  std::vector<float> ages_;    ///< seconds, per drop
  std::vector<char> expired_;  ///< per drop: switched off here, at the end of its life
  int caught_ = 0;
  double carry_ = 0;  ///< drops owed by the rate, below one
};

}  // namespace kavel
