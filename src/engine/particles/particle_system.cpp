/*
 * Keeps a list of enabled particle systems and steps each active one that is playing or still has
 * particles in the Update phase. A step ages, moves and collides the particles already alive, then
 * tells the hit listeners, then walks the emission clock to make new ones, and last checks whether
 * the system has run out. Newborns come after the walk because each is moved by its own age at
 * birth and would otherwise move twice. Bursts, the rate and manual emission all end in the same
 * spawning routine. Drawing reads the resulting particles and turns them into quads, in world
 * space or, under a canvas, in the object's local space.
 */
#include "engine/particles/particle_system.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/particles/force_field.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace kavel {

namespace {
// Holds plain pointers, so a system must leave the list when it is disabled; OnEnable and
// OnDisable keep the two in step.
AppStatic<std::vector<ParticleSystem*>> g_systems;

/// A cycle shorter than this counts as this long, so that a zero duration cannot spin a looping system.
constexpr double kShortestCycle = 0.01;
/// Pixels across the default dot.
constexpr int kDotPixels = 64;
/// World units a bounced particle is set off the surface, so that its next move does not start inside.
constexpr float kBounceLift = 1e-3f;

// Unit vector at an angle counter-clockwise from +x: 0 gives (1, 0), 90 gives (0, 1). Callers also
// use it as a (cos, sin) pair to rotate by.
glm::vec2 Direction(float degrees) {
  float r = glm::radians(degrees);
  return {std::cos(r), std::sin(r)};
}
}  // namespace

// ---- Random values ----

float RandomFloat::Pick() const { return IsConstant() ? min : random().Range(min, max); }

Color RandomColor::Pick() const {
  if (IsConstant()) return min;
  return glm::mix(min, max, random().Value());
}

void FieldTraits<RandomFloat>::Load(const Node& n, RandomFloat& v, LoadContext& ctx) {
  if (n.IsSequence()) {
    if (n.Items().size() != 2) {
      ctx.Error(n, "expected a number or [min, max]");
      return;
    }
    FieldTraits<float>::Load(n.Items()[0], v.min, ctx);
    FieldTraits<float>::Load(n.Items()[1], v.max, ctx);
    return;
  }
  float f = v.min;
  FieldTraits<float>::Load(n, f, ctx);
  // A single number sets both ends, so a range held before collapses to a constant.
  v = RandomFloat(f);
}

void FieldTraits<RandomColor>::Load(const Node& n, RandomColor& v, LoadContext& ctx) {
  // A colour written as numbers has three or four of them, so a list of two is always a pair.
  if (n.IsSequence() && n.Items().size() == 2) {
    FieldTraits<Color>::Load(n.Items()[0], v.min, ctx);
    FieldTraits<Color>::Load(n.Items()[1], v.max, ctx);
    return;
  }
  Color c = v.min;
  FieldTraits<Color>::Load(n, c, ctx);
  v = RandomColor(c);
}

// ---- Playing ----

void ParticleSystem::OnEnable() {
  g_systems->push_back(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { std::erase(*g_systems, this); }

// While the system is emitting this leaves the clock alone, so repeated calls do not restart the
// cycle. After Stop it begins a new cycle, even if old particles are still alive.
void ParticleSystem::Play() {
  if (!emitting_) {
    cycleTime_ = 0;
    rateCarry_ = 0;
    burstsDone_.assign(bursts.size(), 0);
  }
  playing_ = emitting_ = true;
}

// `playing_` stays set on purpose: FinishIfStopped needs it to fire `stopped` once the last
// particle is gone.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::StopAndClear() {
  Stop();
  Clear();
}

void ParticleSystem::Emit(int count) { EmitAt(count, 0); }

void ParticleSystem::EmitAtPosition(glm::vec3 worldPoint) { EmitCountAtPosition(worldPoint, pointEmitCount); }

void ParticleSystem::EmitCountAtPosition(glm::vec3 worldPoint, int count) {
  // Points at this call's own parameter, so it must be reset on every way out, a throw included;
  // otherwise later births would read a dead address.
  emitOrigin_ = &worldPoint;
  try {
    EmitAt(count, 0);
  } catch (...) {
    emitOrigin_ = nullptr;
    throw;
  }
  emitOrigin_ = nullptr;
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::Local ? transform().TransformPoint(p.position) : p.position;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
  // A negative `maxParticles` would become a huge number when cast to size_t, so it is raised to 0
  // first.
  size_t n = std::min(in.size(), static_cast<size_t>(std::max(maxParticles, 0)));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::DetachFromParent() {
  if (object().Parent()) object().SetParent(nullptr, true);
}

glm::vec3 ParticleSystem::Gravity() const { return Acceleration(); }

// Force fields are sampled once, at the system's position, so all its particles share one pull. In
// Local space the world pull is turned into the object's axes: with the object turned 90 degrees
// counter-clockwise, a pull of (0, -1) becomes (-1, 0).
glm::vec3 ParticleSystem::Acceleration() const {
  glm::vec3 g(physics::Gravity() * gravityModifier, 0);
  if (externalForces != 0) g += particles::ForceFieldsAt(transform().position()) * externalForces;
  if (simulationSpace == ParticleSpace::Local) g = glm::inverse(transform().rotation()) * g;
  return g;
}

void ParticleSystem::GatherColliders(float dt, const glm::vec3& acceleration) {
  // Every move of this step lies in the box of the particles now and a step on, plus what the pull adds.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Particle& p : particles_) {
    glm::vec3 now = p.position, next = p.position + p.velocity * dt;
    if (simulationSpace == ParticleSpace::Local) {
      now = transform().TransformPoint(now);
      next = transform().TransformPoint(next);
    }
    lo = glm::min(lo, glm::min(glm::vec2(now), glm::vec2(next)));
    hi = glm::max(hi, glm::max(glm::vec2(now), glm::vec2(next)));
  }
  // With a pull of 10 and a step of 0.02 s this is 0.5 * 10 * 0.0004 + 0.01 = 0.012 units on each
  // side.
  glm::vec2 margin(0.5f * glm::length(acceleration) * dt * dt + 0.01f);
  colliders_.Gather(lo - margin, hi + margin, collidesWith);
}

// Runs after Advance, with `from` being the position before it, and tests the straight line
// between the two. Casting and bouncing happen in world space, and the result is converted back
// for a Local system. A particle that moved only in z has no path to test.
bool ParticleSystem::Collide(Particle& p, const glm::vec3& from, float dt) {
  if (colliders_.Empty()) return true;
  bool local = simulationSpace == ParticleSpace::Local;
  glm::vec3 a = local ? transform().TransformPoint(from) : from;
  glm::vec3 b = WorldPosition(p);
  glm::vec2 move(b - a);
  float length = glm::length(move);
  if (length <= 0) return true;
  particles::SegmentHit hit = colliders_.Cast(glm::vec2(a), glm::vec2(b));
  if (!hit) return true;
  // Noted before the lifetime loss, so a hit that kills is reported too.
  hits_.push_back(glm::vec3(hit.point, b.z));
  // The loss is a share of the whole lifetime, not of what is left: a lifetime of 2 with a loss of
  // 0.25 adds 0.5 s of age.
  p.age += std::clamp(lifetimeLoss, 0.f, 1.f) * p.lifetime;
  if (p.age >= p.lifetime) return false;
  // Reflect the world velocity about the surface and keep `bounce` of it; stand on the surface.
  glm::vec3 v = local ? transform().TransformDirection(p.velocity) : p.velocity;
  glm::vec2 n = hit.normal;
  glm::vec2 v2(v);
  // With normal (0, 1) and bounce 0.5, a velocity of (3, -4) reflects to (3, 4) and is kept as
  // (1.5, 2). The z speed is untouched.
  v2 = (v2 - 2.f * glm::dot(v2, n) * n) * std::clamp(bounce, 0.f, 1.f);
  glm::vec3 at(hit.point + n * kBounceLift, b.z);
  v = glm::vec3(v2, v.z);
  if (local) {
    at = transform().InverseTransformPoint(at);
    v = glm::inverse(transform().rotation()) * v;
  }
  p.position = at;
  p.velocity = v;
  (void)dt;
  return true;
}

// ---- Simulation ----

void ParticleSystem::Advance(Particle& p, float dt, const glm::vec3& gravity) const {
  // Exact for constant gravity, so the paths do not depend on the frame rate.
  p.position += p.velocity * dt + 0.5f * gravity * dt * dt;
  // Must follow the position update, which needs the velocity from the start of the step. From
  // rest with gravity -10, two steps of 0.1 s give -0.05 and then -0.2, the same as one step of
  // 0.2 s.
  p.velocity += gravity * dt;
  // Reads the age but does not raise it; callers set `p.age` before they call.
  float t = p.normalizedAge();
  p.color = p.startColor * colorOverLifetime.Evaluate(t);
  p.size = p.startSize * (sizeOverLifetime.Keys().empty() ? 1.f : sizeOverLifetime.Evaluate(t));
}

// `age` is how long ago within the current step the particle was born. A full system returns
// before any random draw. The order of the draws below is part of what a seed reproduces, so
// reordering them changes the results.
void ParticleSystem::Spawn(float age, const glm::vec3& gravity) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.lifetime = startLifetime.Pick();
  if (p.lifetime <= 0 || age >= p.lifetime) return;  // born and gone within the frame

  // Shapes that set no direction of their own, Box and Edge, keep this upward one.
  glm::vec3 at(0), dir(0, 1, 0);
  switch (shape) {
    case ParticleShape::Point:
      dir = glm::vec3(Direction(random().Range(0.f, 360.f)), 0);
      break;
    case ParticleShape::Circle: {
      dir = glm::vec3(Direction(random().Range(0.f, arc)), 0);
      // Uniform over the ring's area, not its radius.
      float inner = std::clamp(1 - radiusThickness, 0.f, 1.f);
      // The square root evens out the density, since area grows with the square of the radius.
      // With `radiusThickness` 0.5 the draw runs from 0.25 to 1, and a draw of 0.25 lands at half
      // the radius.
      at = dir * (radius * std::sqrt(random().Range(inner * inner, 1.f)));
      break;
    }
    case ParticleShape::Box: {
      // One draw at a time, the last first: a call's arguments have no order of evaluation (x86-64
      // builds take the last first, ARM builds the first), and one seed must give one game everywhere.
      float z = random().Range(-0.5f, 0.5f);
      float y = random().Range(-0.5f, 0.5f);
      at = glm::vec3(random().Range(-0.5f, 0.5f), y, z) * boxSize;
      break;
    }
    case ParticleShape::Cone: {
      // One draw sets both the place on the base and the tilt, so paths fan out without crossing.
      // With radius 1 and angle 25, u = 0.5 starts at x = 0.5 and leans 12.5 degrees towards +x.
      float u = random().Range(-1.f, 1.f);
      at = {u * radius, 0, 0};
      float tilt = glm::radians(u * std::clamp(angle, 0.f, 90.f));
      dir = {std::sin(tilt), std::cos(tilt), 0};
      break;
    }
    case ParticleShape::Edge:
      at = {random().Range(-1.f, 1.f) * radius, 0, 0};
      break;
  }
  glm::vec2 turn = Direction(shapeRotation);
  auto rotate = [&](glm::vec3 v) {
    return glm::vec3(turn.x * v.x - turn.y * v.y, turn.y * v.x + turn.x * v.y, v.z);
  };
  at = rotate(at) + shapeOffset;
  dir = rotate(dir);
  if (emitOrigin_) {
    // Around a world point: the shape turns with the object but stands at the point.
    at = *emitOrigin_ + transform().rotation() * at;
    dir = transform().rotation() * dir;
    if (simulationSpace == ParticleSpace::Local) {
      at = transform().InverseTransformPoint(at);
      dir = glm::inverse(transform().rotation()) * dir;
    }
  } else if (simulationSpace == ParticleSpace::World) {
    at = transform().TransformPoint(at);
    dir = transform().rotation() * dir;
  }
  p.position = at;
  p.velocity = dir * startSpeed.Pick();
  p.startSize = p.size = startSize.Pick();
  p.rotation = startRotation.Pick();
  p.startColor = p.color = startColor.Pick();
  p.age = std::max(age, 0.f);
  // Needed even at age 0, because it also sets the colour and size from the curves at birth.
  Advance(p, p.age, gravity);
  particles_.push_back(p);
}

void ParticleSystem::EmitAt(int count, float age) {
  glm::vec3 g = Gravity();
  for (int i = 0; i < count; ++i) Spawn(age, g);
}

void ParticleSystem::Step(float dt) {
  glm::vec3 g = Gravity();
  hits_.clear();
  if (collision && !particles_.empty()) GatherColliders(dt, g);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) return true;
    glm::vec3 from = p.position;
    Advance(p, dt, g);
    return collision && !Collide(p, from, dt);
  });
  // Told after the walk: a listener may emit into this very system.
  if (!hits_.empty()) {
    std::vector<glm::vec3> hits = std::move(hits_);
    hits_.clear();
    for (const glm::vec3& at : hits) collided(at);
  }

  // The step is cut into pieces at cycle ends. With a duration of 1, a clock at 0.9 and a step of
  // 0.3, a looping system runs a piece of 0.1 and then one of 0.2 in the new cycle.
  const double cycle = std::max<double>(duration, kShortestCycle);
  double remaining = dt;
  while (emitting_ && remaining > 0) {
    double start = dt - remaining;  // seconds into this step where the piece begins
    double span = std::min(remaining, cycle - cycleTime_);
    // The rate: what it owes over the piece, born evenly across it.
    rateCarry_ += std::max(rateOverTime, 0.f) * span;
    int n = static_cast<int>(std::floor(rateCarry_));
    rateCarry_ -= n;
    for (int i = 0; i < n; ++i) Spawn(static_cast<float>(dt - (start + span * (i + 0.5) / n)), g);
    // Bursts due by the piece's end.
    if (burstsDone_.size() != bursts.size()) burstsDone_.resize(bursts.size(), 0);
    for (size_t b = 0; b < bursts.size(); ++b) {
      const ParticleBurst& burst = bursts[b];
      for (;;) {
        int done = burstsDone_[b];
        if (burst.cycles > 0 && done >= burst.cycles) break;
        double at = burst.time + done * static_cast<double>(std::max(burst.interval, 0.f));
        // A repeat due exactly at the cycle's end is refused when looping, where the next cycle's
        // start is the same moment, but let through when not, since no further cycle follows.
        if (at > cycleTime_ + span || at >= cycle + (looping ? 0 : 1e-9)) break;
        // Counted before the chance is drawn, so a repeat that fails is used up and not tried
        // again.
        ++burstsDone_[b];
        if (burst.probability < 1 && random().Value() >= burst.probability) continue;
        // A burst already overdue, for example one added during play, counts as born at the start
        // of the piece instead of getting an age from before it.
        float age = static_cast<float>(dt - (start + std::max(at - cycleTime_, 0.0)));
        EmitAt(burst.count, age);
        if (burst.cycles <= 0 && burst.interval <= 0) break;  // endless with no gap: once per frame
      }
    }
    cycleTime_ += span;
    remaining -= span;
    if (cycleTime_ >= cycle) {
      if (looping) {
        cycleTime_ = 0;
        burstsDone_.assign(bursts.size(), 0);
      } else {
        cycleTime_ = cycle;
        emitting_ = false;
      }
    }
  }
  FinishIfStopped();
}

// Clearing `playing_` before `stopped` fires keeps the event to once per play, and lets a
// listener's Play hold. Particles from Emit alone, on a system that never played, end without an
// event.
void ParticleSystem::FinishIfStopped() {
  if (!playing_ || emitting_ || !particles_.empty()) return;
  playing_ = false;
  stopped();
  switch (stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Disable:
      object().SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      Object::Destroy(&object());
      break;
    case ParticleStopAction::Callback: {
      // A listener may add or remove components: call those of the moment, while they live.
      std::vector<Ref<Component>> listeners;
      for (Component* c : object().Components())
        if (dynamic_cast<ParticleStoppedListener*>(c)) listeners.emplace_back(c);
      for (Ref<Component>& ref : listeners) {
        Component* c = ref.get();
        if (!c) continue;
        // Caught for each listener, so that one that throws does not keep the rest from hearing.
        try {
          dynamic_cast<ParticleStoppedListener*>(c)->OnParticleSystemStopped();
        } catch (const std::exception& e) {
          log::Error("{}: {}", c->Path(), e.what());
        }
      }
      break;
    }
  }
}

// ---- Drawing ----

const std::shared_ptr<render::Texture>& ParticleSystem::DefaultTexture() {
  // Built on first use and then shared by every system without a sprite texture.
  static const std::shared_ptr<render::Texture> dot = [] {
    auto t = render::Texture::Create(kDotPixels, kDotPixels);
    t->name = "particle dot";
    for (int y = 0; y < kDotPixels; ++y)
      for (int x = 0; x < kDotPixels; ++x) {
        glm::vec2 d = (glm::vec2(x, y) + 0.5f) / (kDotPixels * 0.5f) - 1.f;
        float fade = 1 - std::clamp(glm::length(d), 0.f, 1.f);
        // A smooth falloff, flat at the centre and at the rim: halfway out the alpha is 0.25 * 2 =
        // 0.5. White pixels let the particle's colour show unchanged.
        t->SetPixel(x, y, {1, 1, 1, fade * fade * (3 - 2 * fade)});
      }
    t->Apply();
    return t;
  }();
  return dot;
}

std::shared_ptr<render::Texture> ParticleSystem::mainTexture() const {
  return sprite && sprite->texture ? sprite->texture : DefaultTexture();
}

void ParticleSystem::BuildQuads(const glm::mat4& toOut, std::vector<Vertex>& vertices,
                                std::vector<uint32_t>& indices) const {
  glm::vec2 uv0(0), uv1(1);
  float aspect = 1;  // height over width
  if (sprite && sprite->texture && sprite->rect.z > 0 && sprite->rect.w > 0) {
    glm::vec2 texSize(std::max(sprite->texture->width(), 1), std::max(sprite->texture->height(), 1));
    uv0 = glm::vec2(sprite->rect.x, sprite->rect.y) / texSize;
    uv1 = glm::vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / texSize;
    // `size` is the width and the height follows the sprite: a rect 32 wide and 64 high gives 2,
    // so a particle of size 1 is drawn 1 by 2.
    aspect = sprite->rect.w / sprite->rect.z;
  }
  const glm::vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const glm::vec2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  vertices.reserve(vertices.size() + particles_.size() * 4);
  indices.reserve(indices.size() + particles_.size() * 6);
  for (const Particle& p : particles_) {
    // Indices count from the vertices already in the buffer, so geometry can be appended after
    // someone else's.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    glm::vec2 half(p.size * 0.5f, p.size * 0.5f * aspect);
    glm::vec2 turn = Direction(p.rotation);
    if (renderMode == ParticleRenderMode::Stretched) {
      // Long along the motion, the sprite's top trailing: a drop's head leads and its tail follows.
      float speed = glm::length(glm::vec2(p.velocity));
      if (speed > 0) {
        glm::vec2 back = -glm::vec2(p.velocity) / speed;
        // Replaces the sprite's proportions. Size 0.1, length scale 2, speed 10 and velocity scale
        // 0.02 give 0.5 * (0.2 + 0.2) = 0.2, a quad 0.4 long. A particle at rest keeps its
        // billboard shape and rotation.
        half.y = 0.5f * (p.size * lengthScale + speed * velocityScale);
        turn = {back.y, -back.x};  // turns the quad's +y onto `back`
      }
    }
    for (int c = 0; c < 4; ++c) {
      glm::vec2 k = corner[c] * half;
      glm::vec3 at = p.position + glm::vec3(turn.x * k.x - turn.y * k.y, turn.y * k.x + turn.x * k.y, 0);
      vertices.push_back({glm::vec3(toOut * glm::vec4(at, 1)), uv[c], p.color});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

void ParticleSystem::AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
  if (particles_.empty() || ui::CanvasOf(object())) return;  // under a canvas, the canvas draws it
  glm::mat4 toWorld = simulationSpace == ParticleSpace::Local ? transform().localToWorld() : glm::mat4(1);
  BuildQuads(toWorld, vertices, indices);
}

ui::CanvasMesh ParticleSystem::Mesh() {
  canvasMesh_.vertices.clear();
  canvasMesh_.indices.clear();
  // The canvas mesh is in the object's local space, so Local particles go in as they are and World
  // ones are brought back into it.
  glm::mat4 toLocal = simulationSpace == ParticleSpace::Local ? glm::mat4(1) : transform().worldToLocal();
  BuildQuads(toLocal, canvasMesh_.vertices, canvasMesh_.indices);
  // Raised on each rebuild, so that a reader of MeshVersion can tell the mesh changed. The
  // pointers returned below lead to a buffer that the next call overwrites.
  ++meshVersion_;
  return {&canvasMesh_.vertices, &canvasMesh_.indices};
}

ui::CanvasTexture ParticleSystem::Texture() {
  ui::CanvasTexture t;
  t.texture = mainTexture();
  return t;
}

// ---- The frame ----

/// Simulates every enabled particle system once a frame, after the components' updates.
class ParticleSimulation final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Update}; }
  void Run(Phase) override {
    float dt = app().clock().deltaTime;
    // A stopped notification may enable, disable or destroy systems: walk a copy.
    std::vector<Ref<ParticleSystem>> all(g_systems->begin(), g_systems->end());
    for (Ref<ParticleSystem>& ref : all) {
      ParticleSystem* ps = ref.get();
      if (!ps || !ps->IsActiveAndEnabled()) continue;
      // Particles from Emit on a system that is not playing must still be simulated, so only a
      // system with neither is skipped.
      if (!ps->playing_ && ps->particles_.empty()) continue;
      try {
        // A negative speed counts as 0: ages and positions hold still and nothing is born, while a
        // pending stop can still complete.
        ps->Step(dt * std::max(ps->simulationSpeed, 0.f));
      } catch (const std::exception& e) {
        log::Error("{}: {}", ps->Path(), e.what());
      }
    }
  }
};
KAVEL_SYSTEM(ParticleSimulation, 0);

KAVEL_RECORD(ParticleBurst) {
  FIELD(time);
  FIELD(count);
  FIELD(cycles);
  FIELD(interval);
  FIELD(probability);
}

KAVEL_COMPONENT(ParticleSystem) {
  BASE(Renderer);
  FIELD(duration);
  FIELD(looping);
  FIELD(playOnAwake);
  FIELD(startLifetime);
  FIELD(startSpeed);
  FIELD(startSize);
  FIELD(startRotation);
  FIELD(startColor);
  FIELD(gravityModifier);
  FIELD(simulationSpace);
  FIELD(simulationSpeed);
  FIELD(maxParticles);
  FIELD(pointEmitCount);
  FIELD(stopAction);
  FIELD(rateOverTime);
  FIELD(bursts);
  FIELD(shape);
  FIELD(radius);
  FIELD(radiusThickness);
  FIELD(arc);
  FIELD(angle);
  FIELD(boxSize);
  FIELD(shapeOffset);
  FIELD(shapeRotation);
  FIELD(externalForces);
  FIELD(collision);
  FIELD(collidesWith);
  FIELD(bounce);
  FIELD(lifetimeLoss);
  FIELD(collided);
  FIELD(colorOverLifetime);
  FIELD(sizeOverLifetime);
  FIELD(sprite);
  FIELD(renderMode);
  FIELD(lengthScale);
  FIELD(velocityScale);
  FIELD(stopped);
  OPERATION(Play);
  OPERATION(Stop);
  OPERATION(Clear);
  OPERATION(StopAndClear);
  OPERATION(Emit);
  OPERATION(DetachFromParent);
  // Takes just a world point, the value that `collided` carries, so the two can be bound; the
  // count comes from `pointEmitCount`.
  OPERATION(EmitAtPosition);
}

}  // namespace kavel
