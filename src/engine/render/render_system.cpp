#include "engine/render/render_system.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/camera/camera.h"
#include "engine/platform/events.h"
#include "engine/platform/services.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/visibility.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel::render {

namespace {
// Sorting groups nest at most this deep (the item itself is the last level); deeper groups sort with
// their nearest counted ancestor.
constexpr int kMaxLevels = 4;
constexpr uint64_t kSeqBits = 24;  // 16 million renderers and groups a frame

/// One level of an item's sort key: layer, then order, then the order it was met, packed so that
/// comparing the numbers compares the three in turn.
uint64_t LevelKey(int layer, int order, uint32_t seq) {
  uint64_t o = static_cast<uint32_t>(order) ^ 0x80000000u;  // signed order, unsigned compare
  return (uint64_t(layer & 0xff) << 56) | (o << kSeqBits) | (seq & ((1u << kSeqBits) - 1));
}
}  // namespace

struct RenderSystem::Item {
  std::array<uint64_t, kMaxLevels> key{};
  int levels = 0;
  Renderer* renderer = nullptr;
  Material* material = nullptr;
  Texture* texture = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  uint32_t firstIndex = 0, indexCount = 0;  ///< in itemIndices_
  uint32_t drawFirst = 0;                   ///< in indices_
  glm::vec3 min{0}, max{0};
  int layer = 0;
  int sortingLayer = 0;  ///< index of its own sorting layer
  int light = 0;         ///< 1 + the sorting layer whose lights it is drawn with; 0: unlit
  int part = 0;          ///< which of its renderer's parts
  bool screen = false;
};

struct RenderSystem::Batch {
  Material* material = nullptr;
  Texture* texture = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  uint32_t first = 0, count = 0;
  int light = 0;
};

struct RenderSystem::Gpu {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t generation = 0;
  size_t vboBytes = 0, iboBytes = 0;
  bool Ready() {
    if (!platform::HasGraphics()) return false;
    if (vao && generation == platform::GraphicsGeneration()) return true;
    generation = platform::GraphicsGeneration();
    vboBytes = iboBytes = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    return true;
  }
  ~Gpu() {
    if (vao && generation == platform::GraphicsGeneration() && platform::HasGraphics()) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ibo);
    }
  }
};

RenderSystem::RenderSystem() : gpu_(std::make_unique<Gpu>()) {}
RenderSystem::~RenderSystem() = default;

KAVEL_SYSTEM(RenderSystem, 0);

RenderSystem& Renderers() {
  RenderSystem* r = App::Current().Get<RenderSystem>();
  if (!r) {
    std::fprintf(stderr, "error: the render system is not linked in\n");
    std::abort();
  }
  return *r;
}

void SaveScreenshot(std::string path) { Renderers().RequestScreenshot(std::move(path)); }

void RenderSystem::RequestScreenshot(std::string path) {
  if (!platform::HasGraphics()) {
    static bool told = false;
    if (!told) log::Warning("No pictures without a graphics context: {} is not saved", path);
    told = true;
    return;
  }
  screenshots_.push_back(std::move(path));
}

void RenderSystem::Run(Phase phase) {
  if (phase != Phase::Draw) return;
  Prepare();
  if (platform::HasGraphics()) Draw();
  // Drawn: what the requests point at may change from now on.
  requests_.clear();
  TellVisibility();
}

void RenderSystem::Prepare() {
  Collect();
  stats_ = {};
  // Lighting costs nothing until some light is enabled: every item stays unlit.
  if (!EnabledLights().empty()) {
    GatherLights(lights_);
    stats_.lights = static_cast<int>(EnabledLights().size());
    for (Item& it : items_) {
      if (it.screen || size_t(it.sortingLayer) >= lights_.size() || !lights_[size_t(it.sortingLayer)].lit)
        continue;
      it.light = it.sortingLayer + 1;
      ++stats_.litItems;
    }
  }
  stats_.items = static_cast<int>(sorted_.size());
  stats_.vertices = static_cast<int>(vertices_.size());
  uint64_t frame = app().clock().frameCount;
  std::vector<Batch> batches;
  for (Camera* cam : Camera::AllCameras()) {
    ++stats_.cameras;
    BuildBatches(cam->cullingMask, false, batches);
    stats_.batches += static_cast<int>(batches.size());
    // Visible: some corner of its box falls inside this camera's view (or the box spans it).
    glm::mat4 vp = cam->viewProjection();
    for (Item& it : items_) {
      if (it.screen || !(cam->cullingMask & (1 << (it.layer & 31)))) continue;
      glm::vec2 lo(1e30f), hi(-1e30f);
      for (int c = 0; c < 4; ++c) {
        glm::vec4 p = vp * glm::vec4(c & 1 ? it.max.x : it.min.x, c & 2 ? it.max.y : it.min.y,
                                     (it.min.z + it.max.z) * 0.5f, 1);
        glm::vec2 ndc = std::abs(p.w) > 1e-12f ? glm::vec2(p) / p.w : glm::vec2(p);
        lo = glm::min(lo, ndc), hi = glm::max(hi, ndc);
      }
      if (it.renderer && hi.x >= -1 && lo.x <= 1 && hi.y >= -1 && lo.y <= 1)
        it.renderer->visibleFrame_ = frame;
    }
  }
  BuildBatches(-1, true, batches);
  stats_.batches += static_cast<int>(batches.size());
  for (Item& it : items_)
    if (it.screen && it.renderer) it.renderer->visibleFrame_ = frame;
}

void RenderSystem::Submit(MeshRequest request) {
  uint64_t frame = app().clock().frameCount;
  if (requestFrame_ != frame) requests_.clear();  // left over from a frame that drew without them
  requestFrame_ = frame;
  requests_.push_back(std::move(request));
}

namespace {
/// Appends a request's triangles, moved by its transform and tinted.
void AppendRequest(const MeshRequest& r, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  uint32_t count = static_cast<uint32_t>(r.vertices.size());
  for (const Vertex& v : r.vertices)
    vertices.push_back({glm::vec3(r.transform * glm::vec4(v.position, 1)), v.uv, v.color * r.tint});
  size_t whole = r.indices.size() - r.indices.size() % 3;
  for (size_t i = 0; i < whole; i += 3) {
    if (r.indices[i] >= count || r.indices[i + 1] >= count || r.indices[i + 2] >= count) continue;
    indices.insert(indices.end(), {base + r.indices[i], base + r.indices[i + 1], base + r.indices[i + 2]});
  }
}
}  // namespace

void RenderSystem::HandSpriteRect(Renderer& r) {
  auto* sprite = dynamic_cast<SpriteRenderer*>(&r);
  if (!sprite || !sprite->sprite || !sprite->sprite->texture) return;
  const Sprite& s = *sprite->sprite;
  glm::vec2 size(std::max(s.texture->width(), 1), std::max(s.texture->height(), 1));
  glm::vec4 rect(s.rect.x / size.x, s.rect.y / size.y, (s.rect.x + s.rect.z) / size.x,
                 (s.rect.y + s.rect.w) / size.y);
  if (!r.block_.HasProperty(kSpriteRect) || r.block_.GetVector(kSpriteRect) != rect)
    r.block_.SetVector(kSpriteRect, rect);
}

void RenderSystem::AddItem(Item& it, uint32_t firstVertex, int layer, const MeshRequest* request) {
  it.indexCount = static_cast<uint32_t>(itemIndices_.size()) - it.firstIndex;
  if (it.indexCount == 0) {
    vertices_.resize(firstVertex);
    return;
  }
  std::shared_ptr<Texture> tex;
  if (request) {
    it.material = request->material ? request->material.get() : DefaultMaterial().get();
    tex = request->texture;
    it.screen = request->screenSpace;
  } else {
    Renderer* r = it.renderer;
    it.material = &r->PartMaterial(it.part);
    tex = r->PartTexture(it.part);
    it.block = r->HasPropertyBlock() ? &r->propertyBlock() : nullptr;
    it.screen = r->screenSpace();
  }
  if (!tex) tex = it.material->GetTexture("_MainTex");
  it.texture = tex ? tex.get() : Texture::White().get();
  it.layer = layer;
  it.min = it.max = vertices_[firstVertex].position;
  for (size_t v = firstVertex; v < vertices_.size(); ++v) {
    it.min = glm::min(it.min, vertices_[v].position);
    it.max = glm::max(it.max, vertices_[v].position);
  }
  items_.push_back(it);
}

namespace {
enum : uint8_t { kOtherKind, kRendererKind, kGroupKind, kKindMask = 3, kListensBit = 4 };
// What a component type is to the walk, learned once per type: a dynamic_cast for every component of
// every object in every frame cost more than the rest of the walk.
uint8_t KindAndListens(Component* c) {
  static std::vector<std::pair<const TypeInfo*, uint8_t>> known;
  const TypeInfo* type = &c->Type();
  for (auto& [t, k] : known)
    if (t == type) return k;
  uint8_t kind = dynamic_cast<Renderer*>(c)       ? kRendererKind
                 : dynamic_cast<SortingGroup*>(c) ? kGroupKind
                                                  : kOtherKind;
  if (dynamic_cast<VisibilityListener*>(c)) kind |= kListensBit;
  known.emplace_back(type, kind);
  return kind;
}
uint8_t KindOf(Component* c) { return KindAndListens(c) & kKindMask; }
}  // namespace

// The walk over the scenes, in hierarchy order, kept as a flat list of steps until the hierarchy changes:
// walking ten thousand objects every frame to find a few hundred renderers cost more than drawing them.
void RenderSystem::BuildWalk() {
  walk_.clear();
  auto visit = [&](auto& self, Object& o) -> void {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    bool pushed = false;
    for (Component* c : o.Components()) {
      if (pushed || KindOf(c) != kGroupKind || !c->enabled() || c->IsDestroyed()) continue;
      walk_.push_back({WalkStep::kPushGroup, c});
      pushed = true;
    }
    bool listens = false;
    for (Component* c : o.Components()) {
      if (c->IsDestroyed()) continue;
      if (requestOwnerTypes_.contains(&c->Type())) walk_.push_back({WalkStep::kOwner, c});
      uint8_t kind = KindAndListens(c);
      listens = listens || (kind & kListensBit);
      if ((kind & kKindMask) == kRendererKind && c->enabled()) walk_.push_back({WalkStep::kDraw, c});
    }
    if (listens)
      for (Component* c : o.Components())
        if (KindOf(c) == kRendererKind && c->enabled() && !c->IsDestroyed()) Watch(static_cast<Renderer*>(c));
    for (size_t i = 0; i < o.Children().size(); ++i) self(self, *o.Children()[i]);
    if (pushed) walk_.push_back({WalkStep::kPopGroup, nullptr});
  };
  for (auto& scene : app().Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (size_t i = 0; i < scene->Roots().size(); ++i) visit(visit, *scene->Roots()[i]);
  }
  walkVersion_ = app().HierarchyVersion();
}

void RenderSystem::Watch(Renderer* r) {
  if (r->visibilityWatched_) return;
  r->visibilityWatched_ = true;
  // What its listeners may already know from isVisible(): told nothing until that changes.
  r->visibleTold_ = r->isVisible();
  watched_.emplace_back(r);
}

void RenderSystem::TellVisibility() {
  if (watched_.empty()) return;
  uint64_t frame = app().clock().frameCount;
  // Decided before anything is told: a listener may change the scene, this list included.
  std::vector<std::pair<Ref<Renderer>, bool>> changes;
  std::erase_if(watched_, [&](const Ref<Renderer>& ref) {
    Renderer* r = ref.get();
    if (!r) return true;
    bool visible = r->visibleFrame_ == frame;
    if (visible != r->visibleTold_) {
      r->visibleTold_ = visible;
      changes.emplace_back(ref, visible);
    }
    // One that left the walk (the walk was built this frame) stays until it has been told it is
    // invisible; the next walk that meets it with a listener watches it again.
    if (!visible && !r->IsActiveAndEnabled()) {
      r->visibilityWatched_ = false;
      return true;
    }
    return false;
  });
  for (auto& [ref, visible] : changes) {
    Renderer* r = ref.get();
    if (!r) continue;
    std::vector<Ref<Component>> targets(r->object().Components().begin(), r->object().Components().end());
    for (const Ref<Component>& t : targets) {
      Component* c = t.get();
      if (!c || !c->Awoken() || c->IsDestroyed() || !(KindAndListens(c) & kListensBit)) continue;
      auto* l = dynamic_cast<VisibilityListener*>(c);
      try {
        visible ? l->OnBecameVisible() : l->OnBecameInvisible();
      } catch (const std::exception& e) {
        log::Error("{}: {} failed: {}", c->Path(), visible ? "OnBecameVisible" : "OnBecameInvisible",
                   e.what());
      }
    }
  }
}

void RenderSystem::Collect() {
  items_.clear();
  vertices_.clear();
  itemIndices_.clear();
  if (requestFrame_ != app().clock().frameCount) requests_.clear();
  // World requests by owner; screen requests go after everything, as they came.
  std::unordered_multimap<ThingId, const MeshRequest*, ThingIdHash> worldRequests;
  for (const MeshRequest& r : requests_) {
    if (r.screenSpace) continue;
    worldRequests.emplace(r.owner, &r);
    if (Component* owner = Ref<Component>::FromId(r.owner).get();
        owner && requestOwnerTypes_.insert(&owner->Type()).second)
      walkVersion_ = 0;  // a new kind of owner: the walk must list its components too
  }
  if (walkVersion_ != app().HierarchyVersion()) BuildWalk();

  uint32_t seq = 0;
  std::vector<uint64_t> groups;  // the keys of the sorting groups around the step being replayed
  auto key = [&](Item& it, std::string_view layer, int order) {
    for (size_t g = 0; g < groups.size() && it.levels < kMaxLevels - 1; ++g) it.key[it.levels++] = groups[g];
    it.sortingLayer = SortingLayerIndex(layer);
    it.key[it.levels++] = LevelKey(it.sortingLayer, order, seq++);
  };
  for (const WalkStep& step : walk_) {
    switch (step.kind) {
      case WalkStep::kPushGroup: {
        auto* g = static_cast<SortingGroup*>(step.component);
        groups.push_back(LevelKey(SortingLayerIndex(g->sortingLayerName), g->sortingOrder, seq++));
        break;
      }
      case WalkStep::kPopGroup:
        groups.pop_back();
        break;
      case WalkStep::kOwner: {
        if (worldRequests.empty()) break;
        auto [from, to] = worldRequests.equal_range(step.component->Id());
        for (auto r = from; r != to; ++r) {
          Item it;
          uint32_t firstVertex = static_cast<uint32_t>(vertices_.size());
          it.firstIndex = static_cast<uint32_t>(itemIndices_.size());
          AppendRequest(*r->second, vertices_, itemIndices_);
          key(it, r->second->sortingLayer, r->second->sortingOrder);
          AddItem(it, firstVertex, step.component->object().Layer(), r->second);
        }
        break;
      }
      case WalkStep::kDraw: {
        auto* r = static_cast<Renderer*>(step.component);
        const int parts = r->PartCount();
        for (int part = 0; part < parts; ++part) {
          Item it;
          uint32_t firstVertex = static_cast<uint32_t>(vertices_.size());
          it.firstIndex = static_cast<uint32_t>(itemIndices_.size());
          try {
            r->AppendPart(part, vertices_, itemIndices_);
          } catch (const std::exception& e) {
            log::Error("{}: {}", r->Path(), e.what());
            vertices_.resize(firstVertex);
            itemIndices_.resize(it.firstIndex);
            break;
          }
          key(it, r->sortingLayerName, r->sortingOrder);
          it.renderer = r;
          it.part = part;
          if (const Shader* sh = r->PartMaterial(part).shader.get(); sh && sh->wantsSpriteRect())
            HandSpriteRect(*r);
          AddItem(it, firstVertex, r->object().Layer(), nullptr);
        }
        break;
      }
    }
  }
  size_t sortedCount = items_.size();
  for (const MeshRequest& r : requests_) {
    if (!r.screenSpace) continue;
    Item it;
    uint32_t firstVertex = static_cast<uint32_t>(vertices_.size());
    it.firstIndex = static_cast<uint32_t>(itemIndices_.size());
    AppendRequest(r, vertices_, itemIndices_);
    AddItem(it, firstVertex, 0, &r);  // screen items are not culled by layer
  }

  sorted_.resize(items_.size());
  for (uint32_t i = 0; i < sorted_.size(); ++i) sorted_[i] = i;
  // The screen requests keep the order they came in, after everything sorted.
  std::sort(sorted_.begin(), sorted_.begin() + sortedCount, [this](uint32_t a, uint32_t b) {
    const Item& x = items_[a];
    const Item& y = items_[b];
    if (x.screen != y.screen) return !x.screen;  // the world first, screen space over it
    // Levels differ at the latest where one item's own entry is: every entry carries a distinct number.
    int n = std::min(x.levels, y.levels);
    for (int l = 0; l < n; ++l)
      if (x.key[l] != y.key[l]) return x.key[l] < y.key[l];
    return x.levels < y.levels;
  });
  indices_.clear();
  indices_.reserve(itemIndices_.size());
  order_.clear();
  for (uint32_t i : sorted_) {
    Item& it = items_[i];
    it.drawFirst = static_cast<uint32_t>(indices_.size());
    indices_.insert(indices_.end(), itemIndices_.begin() + it.firstIndex,
                    itemIndices_.begin() + it.firstIndex + it.indexCount);
    if (it.renderer && it.part == 0) order_.push_back(it.renderer);
  }
}

void RenderSystem::BuildBatches(int cullingMask, bool screen, std::vector<Batch>& out) const {
  out.clear();
  for (uint32_t i : sorted_) {
    const Item& it = items_[i];
    if (it.screen != screen) continue;
    if (!screen && !(cullingMask & (1 << (it.layer & 31)))) continue;
    if (!out.empty()) {
      Batch& b = out.back();
      bool same =
          b.material == it.material && b.texture == it.texture && b.block == it.block && b.light == it.light;
      if (same && b.first + b.count == it.drawFirst) {
        b.count += it.indexCount;
        continue;
      }
    }
    out.push_back({it.material, it.texture, it.block, it.drawFirst, it.indexCount, it.light});
  }
}

namespace {
void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      return;
    case BlendMode::Alpha:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  glEnable(GL_BLEND);
}

/// What a uniform reads when neither the block nor the material nor the shader gives it a value: colours
/// are white and texture transforms the identity, so that a plain material draws the picture as it is.
glm::vec4 Fallback(const std::string& name) {
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0) return {1, 1, 0, 0};
  if (name.find("Color") != std::string::npos || name.find("Colour") != std::string::npos)
    return glm::vec4(1);
  return glm::vec4(0);
}
}  // namespace

void RenderSystem::DrawBatches(const std::vector<Batch>& batches, const float* viewProjection) {
  for (const Batch& b : batches) {
    Shader* shader = b.material->shader.get();
    const LayerLights* lights = b.light > 0 ? &lights_[size_t(b.light - 1)] : nullptr;
    if (lights && shader && shader->name() == "sprite") {
      if (!litSprite_) litSprite_ = Shader::Find("sprite-lit");
      shader = litSprite_.get();
    }
    if (!shader || !shader->Use()) continue;
    SetBlend(shader->blend());
    if (shader->viewProjectionLocation() >= 0)
      glUniformMatrix4fv(shader->viewProjectionLocation(), 1, GL_FALSE, viewProjection);
    if (shader->timeLocation() >= 0)
      glUniform1f(shader->timeLocation(), static_cast<float>(std::fmod(app().clock().time, kTimeWrap)));
    int unit = 0;
    for (const Shader::Uniform& u : shader->uniforms()) {
      const Property* p = b.block ? b.block->sheet().Find(u.name) : nullptr;
      if (!p) p = b.material->Lookup(u.name);
      if (u.type == GL_SAMPLER_2D) {
        // The main texture is the renderer's (a sprite's picture) unless its block replaces it.
        Texture* t = nullptr;
        if (u.name == "_MainTex") {
          const Property* own = b.block ? b.block->sheet().Find(u.name) : nullptr;
          t = own && own->type == PropertyType::Texture ? own->texture.get() : b.texture;
        } else if (p && p->type == PropertyType::Texture) {
          t = p->texture.get();
        }
        if (!t) t = Texture::White().get();
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, t->GlName());
        glUniform1i(u.location, unit++);
        continue;
      }
      glm::vec4 v = p && p->type != PropertyType::Texture ? p->value : Fallback(u.name);
      switch (u.type) {
        case GL_FLOAT:
          glUniform1f(u.location, v.x);
          break;
        case GL_FLOAT_VEC2:
          glUniform2f(u.location, v.x, v.y);
          break;
        case GL_FLOAT_VEC3:
          glUniform3f(u.location, v.x, v.y, v.z);
          break;
        case GL_FLOAT_VEC4:
          glUniform4f(u.location, v.x, v.y, v.z, v.w);
          break;
        case GL_INT:
        case GL_BOOL:
          glUniform1i(u.location, static_cast<int>(v.x));
          break;
        default:
          break;
      }
    }
    // A shader that takes no lights draws unlit, even on a lit layer; one that takes them is told of no
    // light but a white one on an unlit layer (its uniforms would otherwise keep the last batch's lights).
    if (const Shader::LightUniforms& l = shader->lightUniforms(); l.count >= 0) {
      glm::vec3 ambient = lights ? lights->ambient : glm::vec3(1);
      glUniform3f(l.ambient, ambient.x, ambient.y, ambient.z);
      glUniform1i(l.count, lights ? lights->count : 0);
      if (lights && lights->count > 0) {
        glUniform4fv(l.position, lights->count, glm::value_ptr(lights->position[0]));
        glUniform4fv(l.color, lights->count, glm::value_ptr(lights->color[0]));
        glUniform4fv(l.cone, lights->count, glm::value_ptr(lights->cone[0]));
      }
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(b.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
}

void RenderSystem::Draw() {
  if (!gpu_->Ready()) return;
  glm::ivec2 screen = platform::ScreenSize();
  glBindVertexArray(gpu_->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu_->ibo);
  // The buffers only grow: fresh storage every frame costs a software renderer page faults on every
  // frame, more than the copy itself.
  auto fill = [](GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity + capacity / 2);
      glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
  };
  fill(GL_ARRAY_BUFFER, gpu_->vboBytes, vertices_.data(), vertices_.size() * sizeof(Vertex));
  fill(GL_ELEMENT_ARRAY_BUFFER, gpu_->iboBytes, indices_.data(), indices_.size() * sizeof(uint32_t));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // a flipped sprite turns its back
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, screen.x, screen.y);
  glScissor(0, 0, screen.x, screen.y);

  std::vector<Camera*> cameras = Camera::AllCameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cameras.empty() || cameras.front()->clearFlags != CameraClear::SolidColor) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  std::vector<Batch> batches;
  for (Camera* cam : cameras) {
    glm::vec4 r = cam->pixelRect();
    GLint x = GLint(std::lround(r.x)), y = GLint(std::lround(r.y));
    GLsizei w = GLsizei(std::lround(r.z)), h = GLsizei(std::lround(r.w));
    if (w <= 0 || h <= 0) continue;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    if (cam->clearFlags == CameraClear::SolidColor) {
      Color c = cam->backgroundColor;
      glClearColor(c.x, c.y, c.z, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    BuildBatches(cam->cullingMask, false, batches);
    glm::mat4 vp = cam->viewProjection();
    DrawBatches(batches, glm::value_ptr(vp));
  }
  BuildBatches(-1, true, batches);
  if (!batches.empty()) {
    glViewport(0, 0, screen.x, screen.y);
    glScissor(0, 0, screen.x, screen.y);
    glm::mat4 pixels = glm::ortho(0.f, float(screen.x), 0.f, float(screen.y), -1.f, 1.f);
    DrawBatches(batches, glm::value_ptr(pixels));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);

  for (const std::string& path : screenshots_) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (WritePng(path, ReadPixels())) log::Info("Saved the picture {}", path);
  }
  screenshots_.clear();
}

Image RenderSystem::ReadPixels() const {
  Image image;
  if (!platform::HasGraphics()) return image;
  glm::ivec2 screen = platform::ScreenSize();
  image.width = screen.x;
  image.height = screen.y;
  image.channels = 4;
  image.pixels.resize(size_t(screen.x) * screen.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, screen.x, screen.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace kavel::render

namespace kavel::render {
void FinishDrawing() {
  if (platform::HasGraphics()) glFinish();
}
}  // namespace kavel::render
