/*
 * Pools small physics objects as water drops and turns them into one mesh. Update ages the drops
 * and works out how many are due, Pour switches idle drops back on before it asks MakeDrop for new
 * ones, and FixedUpdate jostles them. The parallel arrays drops_, ages_ and expired_ describe a
 * drop by its index, so they must grow and shrink together. Between pours, an inactive drop whose
 * expired_ flag is clear was switched off by other code, and Pour counts it as caught.
 * AppendGeometry only reads this state.
 */
#include "engine/particles/water.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/particles/particle_system.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
/// Kilograms: light enough that a drop never shoves the scenery, heavy enough for a steady solver.
constexpr float kDropMass = 0.02f;
}  // namespace

// Forgets the owed fraction, so pouring starts from nothing when the effect is enabled again;
// existing drops are not touched here.
void WaterEffect2D::OnDisable() { carry_ = 0; }

void WaterEffect2D::Update() {
  float dt = clock::DeltaTime();
  if (lifetime > 0) {
    for (size_t i = 0; i < drops_.size(); ++i) {
      Object* d = drops_[i].get();
      if (!d || !d->ActiveSelf()) continue;
      ages_[i] += dt;
      // Ageing runs before the pour, so a drop that expires in this frame can be born again in the
      // same one. The flag keeps it out of caught_.
      if (ages_[i] >= lifetime) {
        d->SetActive(false);
        expired_[i] = 1;
      }
    }
  } else {
    // Ages go on counting without a lifetime: if one of 5 seconds is set later, an active drop
    // already 10 seconds old goes at the next Update.
    for (size_t i = 0; i < drops_.size(); ++i) ages_[i] += dt;
  }
  if (!emitting) return;
  // At rate 30 a step of 0.05 seconds owes 1.5 drops: one is poured and 0.5 waits. Whole drops
  // that the limit turns away are not owed again.
  carry_ += std::max(rate, 0.f) * dt;
  int n = static_cast<int>(std::floor(carry_));
  carry_ -= n;
  Pour(n);
}

void WaterEffect2D::FixedUpdate() {
  if (agitation <= 0) return;
  for (const Ref<Object>& ref : drops_) {
    Object* d = ref.get();
    if (!d || !d->ActiveInHierarchy()) continue;
    if (auto* body = d->GetComponent<Rigidbody2D>())
      body->AddForce(glm::vec2(random().Range(-1.f, 1.f) * agitation * kDropMass, 0));
  }
}

void WaterEffect2D::Emit(int count) { Pour(count); }

void WaterEffect2D::Clear() {
  for (size_t i = 0; i < drops_.size(); ++i)
    if (Object* o = drops_[i].get()) {
      o->SetActive(false);
      expired_[i] = 1;
    }
}

int WaterEffect2D::liveCount() const {
  int n = 0;
  for (const Ref<Object>& d : drops_)
    if (Object* o = d.get(); o && o->ActiveSelf()) ++n;
  return n;
}

float WaterEffect2D::SurfaceHeight(float minX, float maxX) const {
  // Minus infinity marks that nothing was found, so heights below zero still count as real ones.
  float top = -std::numeric_limits<float>::infinity();
  for (const Ref<Object>& d : drops_) {
    Object* o = d.get();
    if (!o || !o->ActiveInHierarchy()) continue;
    glm::vec3 p = o->transform().position();
    if (p.x >= minX && p.x <= maxX) top = std::max(top, p.y);
  }
  return std::isinf(top) ? std::numeric_limits<float>::quiet_NaN() : top;
}

// The effect's settings are read once, here: a reborn drop keeps the radius, friction, damping and
// layer it was made with, even if the fields change later.
Object* WaterEffect2D::MakeDrop() {
  Object* d = Object::Create("Water Drop", &object());
  d->SetActive(false);  // the body and its shape go into the world together, once placed
  d->SetLayer(dropLayer);
  auto* body = d->AddComponent<Rigidbody2D>();
  body->mass = kDropMass;
  body->freezeRotation = true;
  body->linearDamping = linearDamping;
  auto* shape = d->AddComponent<CircleCollider2D>();
  // The clamp keeps the smallest radius above zero. With the defaults, radii run from 0.12 * 0.65
  // = 0.078 to 0.12 * 1.35 = 0.162.
  float spread = std::clamp(radiusSpread, 0.f, 0.9f);
  shape->radius = dropRadius * random().Range(1 - spread, 1 + spread);
  shape->friction = friction;
  d->AddComponent<WaterParticle2D>()->effect = this;
  drops_.emplace_back(d);
  ages_.push_back(0);
  expired_.push_back(0);
  return d;
}

void WaterEffect2D::Pour(int count) {
  // Drops destroyed from outside are forgotten; switched-off ones are born again first.
  for (size_t i = drops_.size(); i-- > 0;)
    if (!drops_[i]) {
      // Walking from the back keeps the indices still to be visited valid after an erase.
      drops_.erase(drops_.begin() + static_cast<std::ptrdiff_t>(i));
      ages_.erase(ages_.begin() + static_cast<std::ptrdiff_t>(i));
      expired_.erase(expired_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  // Kept across births, so that one call scans the pool once and not once per drop.
  size_t next = 0;
  for (int k = 0; k < count; ++k) {
    Object* d = nullptr;
    size_t index = 0;
    bool reborn = false;
    for (; next < drops_.size(); ++next)
      if (!drops_[next]->ActiveSelf()) {
        d = drops_[next].get();
        index = next++;
        reborn = true;
        break;
      }
    if (!d) {
      if (liveCount() >= maxParticles || static_cast<int>(drops_.size()) >= maxParticles) return;
      d = MakeDrop();
      index = drops_.size() - 1;
      next = drops_.size();
    }
    glm::vec3 at = transform().TransformPoint(glm::vec3(random().Range(-0.5f, 0.5f) * width, 0, 0));
    d->transform().SetPosition(at);
    // A drop fresh from MakeDrop also has a clear flag, so `reborn` is what keeps it from counting
    // as caught. This must run before the flag is reset below.
    if (reborn && !expired_[index]) ++caught_;
    ages_[index] = 0;
    expired_[index] = 0;
    d->SetActive(true);
    if (auto* body = d->GetComponent<Rigidbody2D>()) body->SetVelocity(startVelocity);
  }
}

std::shared_ptr<render::Texture> WaterEffect2D::mainTexture() const {
  return sprite && sprite->texture ? sprite->texture : ParticleSystem::DefaultTexture();
}

void WaterEffect2D::AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
  glm::vec2 uv0(0), uv1(1);
  float aspect = 1;
  if (sprite && sprite->texture && sprite->rect.z > 0 && sprite->rect.w > 0) {
    // At least 1, so that an empty texture cannot cause a division by zero.
    glm::vec2 texSize(std::max(sprite->texture->width(), 1), std::max(sprite->texture->height(), 1));
    uv0 = glm::vec2(sprite->rect.x, sprite->rect.y) / texSize;
    uv1 = glm::vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / texSize;
    aspect = sprite->rect.w / sprite->rect.z;
  }

  // Drops that have come to rest make a body of water: columns across the pool, each from the lowest
  // drop's underside to the highest drop's top, smoothed into one surface with a paler line along it.
  // Drops still falling or splashing stay blobs.
  struct Column {
    float top = -1e30f, bottom = 1e30f;
    bool filled = false;
  };
  std::vector<Column> columns;
  // The floor on the width keeps the divisions below finite when dropRadius is 0.
  float left = 0, columnWidth = std::max(dropRadius * 1.5f, 1e-3f);
  std::vector<char> resting(drops_.size(), 0);
  if (surface) {
    float minX = 1e30f, maxX = -1e30f;
    for (size_t i = 0; i < drops_.size(); ++i) {
      Object* d = drops_[i].get();
      if (!d || !d->ActiveInHierarchy()) continue;
      auto* body = d->GetComponent<Rigidbody2D>();
      if (body && glm::length(body->velocity()) > restingSpeed) continue;
      resting[i] = 1;
      float x = d->transform().position().x;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
    // With no drop at rest minX stays above maxX, and no column is made.
    if (minX <= maxX) {
      // Half a column of margin puts the leftmost drop in the middle of column 0. With a width of
      // 0.18 and drops from x = 0 to 0.9, left is -0.09 and 0.99 / 0.18 = 5.5 gives 6 columns.
      left = minX - columnWidth * 0.5f;
      columns.resize(static_cast<size_t>((maxX - left) / columnWidth) + 1);
      for (size_t i = 0; i < drops_.size(); ++i) {
        if (!resting[i]) continue;
        Object* d = drops_[i].get();
        glm::vec3 p = d->transform().position();
        float r = dropRadius;
        if (auto* c = d->GetComponent<CircleCollider2D>()) r = c->radius;
        // The same formula sized the vector from maxX, so no resting drop lands past its end.
        Column& col = columns[static_cast<size_t>((p.x - left) / columnWidth)];
        col.filled = true;
        col.top = std::max(col.top, p.y + r);
        col.bottom = std::min(col.bottom, p.y - r);
      }
    }
  }
  const glm::vec2 mid = (uv0 + uv1) * 0.5f;  // the blob's middle is solid
  const Color line = glm::mix(color, Color(1, 1, 1, color.w), 0.45f);
  const float lineWidth = dropRadius * 0.5f;
  const float z = transform().position().z;
  // An empty column ends a run, so separate pools are not bridged by a sheet of water.
  for (size_t i = 0; i < columns.size();) {
    if (!columns[i].filled) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < columns.size() && columns[end].filled) ++end;
    // One run of neighbouring columns: its points, then two strips (the body and its surface line).
    std::vector<glm::vec2> tops, bottoms;
    // Tops are smoothed over five columns (weights 1 2 3 2 1); bottoms take the lowest of the five, so that
    // a column holding only surface drops leaves no gap under it.
    for (size_t k = i; k < end; ++k) {
      float t = 0, weight = 0, bottom = columns[k].bottom;
      for (int o = -2; o <= 2; ++o) {
        // Signed, because the first columns look at indices below zero.
        long j = static_cast<long>(k) + o;
        if (j < static_cast<long>(i) || j >= static_cast<long>(end)) continue;
        float w = static_cast<float>(3 - std::abs(o));
        // Dividing by the weights actually used keeps the run's ends from sinking. Tops of 1 1 2 1
        // 1 give 12 / 9 = 1.33 in the middle; an end column uses only weights 3, 2 and 1.
        t += columns[static_cast<size_t>(j)].top * w;
        weight += w;
        bottom = std::min(bottom, columns[static_cast<size_t>(j)].bottom);
      }
      float x = left + (static_cast<float>(k) + 0.5f) * columnWidth;
      tops.emplace_back(x, t / weight);
      bottoms.emplace_back(x, bottom);
    }
    // The run's ends round off half a column further out.
    tops.insert(tops.begin(), {tops.front().x - columnWidth * 0.5f, tops.front().y - dropRadius * 0.5f});
    bottoms.insert(bottoms.begin(),
                   {bottoms.front().x - columnWidth * 0.5f, bottoms.front().y + dropRadius * 0.5f});
    tops.push_back({tops.back().x + columnWidth * 0.5f, tops.back().y - dropRadius * 0.5f});
    bottoms.push_back({bottoms.back().x + columnWidth * 0.5f, bottoms.back().y + dropRadius * 0.5f});
    auto strip = [&](const std::vector<glm::vec2>& upper, const std::vector<glm::vec2>& lower, Color c) {
      uint32_t base = static_cast<uint32_t>(vertices.size());
      for (size_t k = 0; k < upper.size(); ++k) {
        vertices.push_back({glm::vec3(upper[k], z), mid, c});
        // Near the ends the raised bottom could pass the lowered top; the minimum stops the strip
        // from folding over.
        vertices.push_back({glm::vec3(lower[k].x, std::min(lower[k].y, upper[k].y), z), mid, c});
      }
      for (uint32_t k = 0; k + 1 < upper.size(); ++k) {
        // Vertices alternate upper and lower, so each step along the strip is two vertices and
        // makes two triangles. A run of one column has three points with its added ends: 6
        // vertices and 12 indices.
        uint32_t a = base + 2 * k;
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
      }
    };
    strip(tops, bottoms, color);
    std::vector<glm::vec2> under(tops);
    for (glm::vec2& p : under) p.y -= lineWidth;
    // Appended after the body, so that the pale line is drawn over it.
    strip(tops, under, line);
    i = end;
  }

  // Every blob has the same size, whatever its own collider's radius: the defaults give 0.5 * 3 *
  // 0.12 = 0.18 either side.
  glm::vec2 half(0.5f * drawSize * dropRadius);
  half.y *= aspect;
  const glm::vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const glm::vec2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  for (size_t i = 0; i < drops_.size(); ++i) {
    Object* d = drops_[i].get();
    // Resting drops are already part of the surface. With `surface` off no drop is marked, so all
    // active ones are drawn here.
    if (!d || !d->ActiveInHierarchy() || resting[i]) continue;
    glm::vec3 p = d->transform().position();
    uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int c = 0; c < 4; ++c) vertices.push_back({p + glm::vec3(corner[c] * half, 0), uv[c], color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

KAVEL_COMPONENT(WaterParticle2D) { FIELD(effect); }

// The drops and their bookkeeping are left out of this list; it holds the public settings and the
// operations.
KAVEL_COMPONENT(WaterEffect2D) {
  BASE(Renderer);
  FIELD(emitting);
  FIELD(rate);
  FIELD(maxParticles);
  FIELD(width);
  FIELD(startVelocity);
  FIELD(dropRadius);
  FIELD(radiusSpread);
  FIELD(drawSize);
  FIELD(lifetime);
  FIELD(friction);
  FIELD(agitation);
  FIELD(linearDamping);
  FIELD(surface);
  FIELD(restingSpeed);
  FIELD(dropLayer);
  FIELD(color);
  FIELD(sprite);
  OPERATION(StartEmitting);
  OPERATION(StopEmitting);
  OPERATION(Clear);
  OPERATION(Emit);
}

}  // namespace kavel
