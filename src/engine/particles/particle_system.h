#pragma once
// Particle systems: many small quads born at a shape, moving, colouring and shrinking over their lives,
// drawn as one batch per system. A system under a Canvas draws inside the canvas instead of the world.
//
// A system plays for `duration` seconds (a cycle), over again when `looping`. While it emits it makes
// `rateOverTime` particles a second and its bursts; Stop ends the emission and lets the live particles
// run out, and once the last is gone `stopped` fires (once) and the stop action is taken.
//
// Stage data:
//   ParticleSystem:
//     startLifetime: [1, 2]            a constant, or a random value between two (seconds)
//     startColor: ["#ffffff", "#ffcc88"]  a colour, or the start-colour pair: a random blend of the two
//     shape: Cone
//     bursts: [{time: 0, count: 30}]
//     colorOverLifetime: ["#ffffffff", "#ffffff00"]
//     sprite: art/garden/petal
//
// Simulation runs once a frame, after the components' updates, so late updates read this frame's
// particles. Systems with `externalForces` feel the force fields (force_field.h) that reach them; systems
// with `collision` die or bounce on the two-dimensional colliders of `collidesWith`.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/data/curve.h"
#include "engine/data/gradient.h"
#include "engine/particles/particle_collision.h"
#include "engine/physics/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/event_list.h"
#include "engine/ui/graphic.h"

namespace kavel {

/// A float that is one value, or picked at random between two (both ends included). Stage data writes
/// `2` or `[1, 3]`.
struct RandomFloat {
  float min = 0;
  float max = 0;
  RandomFloat() = default;
  RandomFloat(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a plain number
  RandomFloat(float lo, float hi) : min(lo), max(hi) {}
  bool IsConstant() const { return min == max; }
  /// The value (a constant), or a fresh random pick from the game's random source.
  float Pick() const;
  bool operator==(const RandomFloat&) const = default;
};

/// A colour, or a pair of colours of which each pick is a random blend (the same blend for every
/// channel). Stage data writes `"#ffffff"` or `["#ffffff", "#ff8800"]`.
struct RandomColor {
  Color min{1};
  Color max{1};
  RandomColor() = default;
  RandomColor(const Color& c) : min(c), max(c) {}  // NOLINT: a constant reads as a plain colour
  RandomColor(const Color& a, const Color& b) : min(a), max(b) {}
  bool IsConstant() const { return min == max; }
  Color Pick() const;
  bool operator==(const RandomColor&) const = default;
};

template <>
struct FieldTraits<RandomFloat> {
  static std::string Name() { return "RandomFloat"; }
  static void Load(const Node& n, RandomFloat& v, LoadContext& ctx);
  static constexpr int kChannels = 2;
  static float Get(const RandomFloat& v, int c) { return c == 0 ? v.min : v.max; }
  static void Set(RandomFloat& v, int c, float f) { (c == 0 ? v.min : v.max) = f; }
};
template <>
struct FieldTraits<RandomColor> {
  static std::string Name() { return "RandomColor"; }
  static void Load(const Node& n, RandomColor& v, LoadContext& ctx);
};

/// Where particles are born and which way they set off. Angles are degrees; the shape lies in the
/// system's x-y plane, "up" is its +y.
///   Point   at the centre, in a random direction of the plane
///   Circle  inside a disc of `radius` (a ring when `radiusThickness` < 1), outwards, over `arc`
///   Box     inside `boxSize`, upwards
///   Cone    across a base `radius` wide each side, upwards, fanned out to `angle` at the base's ends
///   Edge    along a line `radius` each side of the centre, upwards
KAVEL_ENUM(ParticleShape, Point, Circle, Box, Cone, Edge);
/// Local: particles move with the system's object. World: once born they stay where the world puts them.
KAVEL_ENUM(ParticleSpace, Local, World);
/// What happens once the system has stopped and its last particle is gone (after `stopped` fires).
/// Callback tells the components of its object that listen (ParticleStoppedListener).
KAVEL_ENUM(ParticleStopAction, None, Disable, Destroy, Callback);
/// Billboard: square quads (the sprite's shape). Stretched: quads drawn long along the particle's motion,
/// for rain and sparks.
KAVEL_ENUM(ParticleRenderMode, Billboard, Stretched);

/// A number of particles emitted at once, at a time of the cycle, repeated `cycles` times `interval`
/// seconds apart (a `cycles` of 0 repeats for as long as the system emits).
struct ParticleBurst : Record {
  float time = 0;  ///< seconds into the cycle, 0 up to the duration
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;  ///< seconds between repeats
  float probability = 1;   ///< 0..1: the chance that each repeat happens
};

/// One live particle. Positions and velocities are in the simulation space: the system's local space, or
/// the world.
struct Particle {
  glm::vec3 position{0};  ///< simulation-space units
  glm::vec3 velocity{0};  ///< units per second
  float age = 0;          ///< seconds lived
  float lifetime = 1;     ///< seconds it lives in all
  float startSize = 1;    ///< units across
  float rotation = 0;     ///< degrees about z, counter-clockwise
  Color startColor{1};
  Color color{1};  ///< the start colour times the colour over lifetime, as of the last simulation
  float size = 1;  ///< units across, as of the last simulation
  /// Age over lifetime: 0 at birth, 1 at death.
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.f; }
};

/// Implemented by components that hear when the particle system on their object has stopped. Only systems
/// whose stop action is Callback tell them, after `stopped` fires.
class ParticleStoppedListener {
 public:
  virtual ~ParticleStoppedListener() = default;
  virtual void OnParticleSystemStopped() = 0;
};

class ParticleSystem : public Renderer, public ui::Graphic {
 public:
  // Main.
  float duration = 5;  ///< seconds in one cycle
  bool looping = true;
  bool playOnAwake = true;       ///< plays whenever the component is enabled
  RandomFloat startLifetime{5};  ///< seconds
  RandomFloat startSpeed{5};     ///< units per second
  RandomFloat startSize{1};      ///< units across
  RandomFloat startRotation{0};  ///< degrees about z
  RandomColor startColor;
  float gravityModifier = 0;  ///< times the physics gravity (world units per second squared)
  ParticleSpace simulationSpace = ParticleSpace::Local;
  float simulationSpeed = 1;  ///< times the game's time, 0 or more
  int maxParticles = 1000;    ///< births beyond this many live particles are skipped
  int pointEmitCount = 3;     ///< particles that each EmitAtPosition makes
  ParticleStopAction stopAction = ParticleStopAction::None;

  // Emission.
  float rateOverTime = 10;  ///< particles per second while emitting
  std::vector<ParticleBurst> bursts;

  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1;            ///< units: Circle, Cone and Edge
  float radiusThickness = 1;   ///< Circle: 1 fills the disc, 0 only its rim
  float arc = 360;             ///< Circle: degrees, counter-clockwise from +x
  float angle = 25;            ///< Cone: degrees from straight up at the base's ends, 0..90
  glm::vec3 boxSize{1, 1, 0};  ///< Box: units
  glm::vec3 shapeOffset{0};    ///< units from the object
  float shapeRotation = 0;     ///< degrees about z

  // External forces.
  float externalForces = 0;  ///< times the force fields' pull; 0 feels none

  // Collision with two-dimensional colliders, tested along each particle's path in the x-y plane.
  bool collision = false;
  LayerMask collidesWith = LayerMask::DefaultRaycastLayers();
  float bounce = 0;        ///< 0..1: the share of speed across the surface kept, reflected
  float lifetimeLoss = 1;  ///< 0..1: the share of its lifetime a particle loses at each hit; 1 kills it
  /// Tells of each hit (world point), before the particle dies or bounces. A splash emits from here.
  EventList<glm::vec3> collided;

  // Over lifetime.
  Gradient colorOverLifetime;       ///< over the particle's life, 0..1; no keys: white
  AnimationCurve sizeOverLifetime;  ///< times the start size over the life, 0..1; no keys: 1

  // Drawing (sorting layer and order are the Renderer's).
  std::shared_ptr<render::Sprite> sprite;  ///< null: a soft round dot
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  float lengthScale = 2;      ///< Stretched: the quad's length in sizes
  float velocityScale = 0.f;  ///< Stretched: seconds of motion added to the length (units per unit/s)

  /// Fired once the system has stopped and its last particle is gone: once per play.
  EventList<> stopped;

  /// Starts a cycle (from its beginning when the system was not emitting). Live particles stay.
  void Play();
  /// Ends the emission; live particles live on, and `stopped` fires when the last is gone.
  void Stop();
  /// Removes every live particle at once (a system that no longer emits then stops at the next frame).
  void Clear();
  /// Stop and Clear together: the stop completes at the next frame.
  void StopAndClear();
  /// Emits `count` particles now, playing or not.
  void Emit(int count);
  /// Emits `pointEmitCount` particles now with the shape moved to a world point (the object's rotation
  /// kept): a splash where a drop of another system hit, bound to its `collided`.
  void EmitAtPosition(glm::vec3 worldPoint);
  /// The same with a count of its own: `count` particles born around a world point.
  void EmitCountAtPosition(glm::vec3 worldPoint, int count);

  /// Emitting, or stopped with particles still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  /// Not playing and no particle alive.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  /// Seconds into the present cycle.
  float time() const { return static_cast<float>(cycleTime_); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles, valid until the next simulation or change to the system.
  std::span<const Particle> particles() const { return particles_; }
  /// A particle's position in the world, whatever the simulation space.
  glm::vec3 WorldPosition(const Particle& p) const;
  /// Copies up to out.size() live particles into `out`; returns how many it copied.
  int GetParticles(std::span<Particle> out) const;
  /// Makes `in` the live particles (beyond `maxParticles` they are dropped). A particle given an age at or
  /// past its lifetime dies at the next simulation.
  void SetParticles(std::span<const Particle> in);
  /// Moves the system's object to the root of its scene where it stands, so that it lives on when its
  /// former parent goes (live particles stay where they are). Nothing for a root object.
  void DetachFromParent();

  // Drawing.
  void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  std::shared_ptr<render::Texture> mainTexture() const override;
  Component& AsComponent() override { return *this; }
  bool IsRaycastTarget() const override { return false; }
  ui::CanvasMesh Mesh() override;
  ui::CanvasTexture Texture() override;
  unsigned MeshVersion() const override { return meshVersion_; }

  /// The texture drawn when no sprite is set: a soft round dot.
  static const std::shared_ptr<render::Texture>& DefaultTexture();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticleSimulation;
  void Step(float dt);
  void EmitAt(int count, float age);
  void Advance(Particle& p, float dt, const glm::vec3& gravity) const;
  /// The pull on this system's particles in its simulation space: gravity and the force fields.
  glm::vec3 Acceleration() const;
  /// Tests the moves of this step against the colliders; false when the particle dies of its hit.
  bool Collide(Particle& p, const glm::vec3& from, float dt);
  void GatherColliders(float dt, const glm::vec3& acceleration);
  void FinishIfStopped();
  void Spawn(float age, const glm::vec3& gravity);
  glm::vec3 Gravity() const;
  void BuildQuads(const glm::mat4& toOut, std::vector<Vertex>& vertices,
                  std::vector<uint32_t>& indices) const;

  std::vector<Particle> particles_;
  double cycleTime_ = 0;  ///< seconds into the cycle
  double rateCarry_ = 0;  ///< particles owed by the rate, below one
  bool playing_ = false;  ///< played and not yet stopped: `stopped` is due once emission and particles end
  bool emitting_ = false;
  std::vector<int> burstsDone_;            ///< per burst, the repeats made this cycle
  const glm::vec3* emitOrigin_ = nullptr;  ///< during EmitAtPosition: the world point births are around
  std::vector<glm::vec3> hits_;
  particles::ColliderSnapshot colliders_;  ///< what this step's moves may hit  ///< world points hit in this
                                           ///< step, told once the step is done
  ui::MeshData canvasMesh_;
  unsigned meshVersion_ = 0;
};

}  // namespace kavel
