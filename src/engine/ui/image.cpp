/*
 * Builds the geometry of canvas images and finds the sprites they show. Image::Mesh compares a
 * snapshot of its inputs with the one from the last build and, when they differ, looks up the
 * sprite, reduces it to a SpriteInfo and has BuildImageMesh refill the mesh. Prefetch can load the
 * sprite beforehand, so that the first Mesh call need not. The sprite resolver and the set of
 * missing keys are shared by all images.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/render/material.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel::ui {

namespace {
AppStatic<SpriteResolver> g_resolver;
AppStatic<std::set<std::string, std::less<>>> g_missing;  // keys already warned about

// Corners run bottom-left, top-left, top-right, bottom-right; the index order makes both triangles
// counter-clockwise with y up.
void AddQuad(MeshData& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const Color& c) {
  uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({glm::vec3(p0.x, p0.y, 0), {uv0.x, uv0.y}, c});
  m.vertices.push_back({glm::vec3(p0.x, p1.y, 0), {uv0.x, uv1.y}, c});
  m.vertices.push_back({glm::vec3(p1.x, p1.y, 0), {uv1.x, uv1.y}, c});
  m.vertices.push_back({glm::vec3(p1.x, p0.y, 0), {uv1.x, uv0.y}, c});
  for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + k);
}

// The point where a ray from the centre at `angle` (radians) leaves a rectangle of half-size h.
glm::vec2 EdgePoint(glm::vec2 h, float angle) {
  glm::vec2 d(std::cos(angle), std::sin(angle));
  // The nearer of the two sides wins. For h = (50, 20) at 45 degrees, the vertical side is about
  // 70.7 away and the horizontal one 28.3, giving (20, 20). A ray parallel to a side gets a huge
  // distance instead of a division by zero.
  float tx = std::abs(d.x) > 1e-7f ? h.x / std::abs(d.x) : 1e30f;
  float ty = std::abs(d.y) > 1e-7f ? h.y / std::abs(d.y) : 1e30f;
  return d * std::min(tx, ty);
}

void RadialFill(MeshData& m, const Rect& r, const SpriteInfo& s, const Image& img) {
  constexpr float kPi = 3.14159265358979f;
  float amount = std::clamp(img.fillAmount, 0.f, 1.f);
  if (amount <= 0) return;
  glm::vec2 c = r.center(), h = r.size() * 0.5f;
  static const float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
  // Signed: negative turns clockwise. A clockwise quarter from the bottom starts at -pi/2, sweeps
  // -pi/2 and ends at the left, filling the bottom-left quarter.
  float sweep = amount * 2 * kPi * (img.fillClockwise ? -1.f : 1.f);
  // The outline of the filled part: the start edge point, every rectangle corner passed, the end point.
  std::vector<float> angles = {start};
  float corner[4] = {std::atan2(-h.y, h.x), std::atan2(h.y, h.x), std::atan2(h.y, -h.x),
                     std::atan2(-h.y, -h.x)};
  std::vector<float> passed;
  for (float a : corner) {
    // atan2 stays within -pi..pi, but start plus sweep can reach from -2.5 pi to 3 pi, so each
    // corner is also tried at whole turns away.
    for (int turn = -2; turn <= 2; ++turn) {
      float t = a + float(turn) * 2 * kPi;
      float rel = (t - start) / sweep;  // 0..1 along the sweep
      // Strict bounds: a corner lying right at the start or the end is already an outline point.
      // Dividing by the signed sweep makes rel grow from 0 to 1 in either direction.
      if (rel > 0 && rel < 1) passed.push_back(t);
    }
  }
  std::sort(passed.begin(), passed.end(),
            [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
  angles.insert(angles.end(), passed.begin(), passed.end());
  angles.push_back(start + sweep);

  // Texture coordinates follow the position in the whole rectangle, so a partial fill uncovers the
  // picture and does not squeeze it.
  auto uvAt = [&](glm::vec2 p) { return s.uvMin + (p - r.min) / r.size() * (s.uvMax - s.uvMin); };
  uint32_t centre = uint32_t(m.vertices.size());
  m.vertices.push_back({glm::vec3(c, 0), uvAt(c), img.color});
  for (float a : angles) {
    glm::vec2 p = c + EdgePoint(h, a);
    m.vertices.push_back({glm::vec3(p, 0), uvAt(p), img.color});
  }
  // One triangle between each pair of neighbouring outline points: start, one corner and end give
  // two.
  for (uint32_t i = 1; i + 1 < uint32_t(angles.size()) + 1; ++i) {
    // Wound counter-clockwise whichever way the fill turns.
    uint32_t a = centre + i, b = centre + i + 1;
    if (img.fillClockwise) std::swap(a, b);
    m.indices.insert(m.indices.end(), {centre, a, b});
  }
}
}  // namespace

// Images already built keep their mesh, because the resolver is not part of their snapshot.
void SetSpriteResolver(SpriteResolver resolver) { *g_resolver = std::move(resolver); }

SpriteInfo SpriteInfoOf(const render::Sprite& s) {
  SpriteInfo info;
  glm::vec2 tex(1);
  // At least 1 in each direction, so an empty texture does not divide by zero. A rect of (64, 0,
  // 32, 32) in a 128 by 64 texture gives coordinates from (0.5, 0) to (0.75, 0.5).
  if (s.texture) tex = glm::max(glm::vec2(s.texture->width(), s.texture->height()), glm::vec2(1));
  info.uvMin = glm::vec2(s.rect.x, s.rect.y) / tex;
  info.uvMax = glm::vec2(s.rect.x + s.rect.z, s.rect.y + s.rect.w) / tex;
  info.size = {s.rect.z, s.rect.w};
  info.border = s.border;
  return info;
}

std::shared_ptr<render::Sprite> FindSprite(std::string_view key) {
  if (key.empty()) return nullptr;
  std::shared_ptr<render::Sprite> found;
  // A resolver replaces the asset loader entirely: when it finds nothing, the assets are not
  // searched. It is asked again on each call, even for keys already noted as missing.
  if (*g_resolver) {
    found = (*g_resolver)(key);
  } else if (FindAssetKind(typeid(render::Sprite))) {
    if (g_missing->contains(key)) return nullptr;  // its load failed and said why
    Assets& assets = Assets::Get();
    found = AssetCast<render::Sprite>(assets.Find(typeid(render::Sprite), key));
    if (!found) found = assets.Load<render::Sprite>(key);  // reports its own faults
    if (!found) g_missing->emplace(key);
  }
  // A failed load has put its key in the set already, so this warns, once per key, when a resolver
  // found nothing or sprites have no asset kind.
  if (!found && g_missing->emplace(key).second) log::Warning("No sprite \"{}\" for the canvas", key);
  return found;
}

void BuildImageMesh(MeshData& m, const Rect& r, const SpriteInfo& s, const Image& img) {
  m.vertices.clear();
  m.indices.clear();
  glm::vec2 size = r.size();
  if (size.x <= 0 || size.y <= 0) return;
  if (img.type == ImageType::Sliced) {
    // Borders in canvas units, shrunk together when the rectangle is smaller than both borders.
    float ppu = img.pixelsPerUnitMultiplier > 0 ? img.pixelsPerUnitMultiplier : 1.f;
    // Left, bottom, right, top, as the columns and rows below use them.
    glm::vec4 b = s.border / ppu;
    // With borders of 30 and 30 in a width of 40, sx is 40 / 60, each side gets 20 and the middle
    // column has no width left.
    float sx = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1.f;
    float sy = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1.f;
    float xs[4] = {r.min.x, r.min.x + b.x * sx, r.max.x - b.z * sx, r.max.x};
    float ys[4] = {r.min.y, r.min.y + b.y * sy, r.max.y - b.w * sy, r.max.y};
    glm::vec2 uvSize = s.uvMax - s.uvMin;
    glm::vec2 px = s.size.x > 0 && s.size.y > 0 ? uvSize / s.size : glm::vec2(0);
    // The texture is cut at the full border, without sx or the multiplier, so a shrunken corner
    // still shows its whole picture.
    float us[4] = {s.uvMin.x, s.uvMin.x + s.border.x * px.x, s.uvMax.x - s.border.z * px.x, s.uvMax.x};
    float vs[4] = {s.uvMin.y, s.uvMin.y + s.border.y * px.y, s.uvMax.y - s.border.w * px.y, s.uvMax.y};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        if (x == 1 && y == 1 && !img.fillCenter) continue;
        if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
        AddQuad(m, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, img.color);
      }
    return;
  }
  if (img.type == ImageType::Filled) {
    float amount = std::clamp(img.fillAmount, 0.f, 1.f);
    if (img.fillMethod == FillMethod::Radial360) {
      RadialFill(m, r, s, img);
      return;
    }
    if (amount <= 0) return;
    int axis = img.fillMethod == FillMethod::Horizontal ? 0 : 1;
    glm::vec2 p0 = r.min, p1 = r.max, uv0 = s.uvMin, uv1 = s.uvMax;
    // At a width of 100 and an amount of 0.25, the quad starts at x = 75 and the texture three
    // quarters across. Other origins fill from the left or the bottom.
    if (img.fillOrigin == 1) {  // from the right or the top
      p0[axis] = r.max[axis] - size[axis] * amount;
      uv0[axis] = s.uvMax[axis] - (s.uvMax[axis] - s.uvMin[axis]) * amount;
    } else {
      p1[axis] = r.min[axis] + size[axis] * amount;
      uv1[axis] = s.uvMin[axis] + (s.uvMax[axis] - s.uvMin[axis]) * amount;
    }
    AddQuad(m, p0, p1, uv0, uv1, img.color);
    return;
  }
  AddQuad(m, r.min, r.max, s.uvMin, s.uvMax, img.color);
}

// Holds what the mesh depends on; a new field that BuildImageMesh reads must be added here, or
// changing it will not rebuild the mesh. The override sprite's rect is stored beside its pointer
// so that an edit in place is noticed too.
Image::Built Image::Snapshot() {
  auto* rt = object().GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect{};
  return {
      r,          sprite,        overrideSprite.get(), overrideSprite ? overrideSprite->rect : glm::vec4(0),
      color,      type,          fillMethod,           fillOrigin,
      fillAmount, fillClockwise, fillCenter,           pixelsPerUnitMultiplier};
}

CanvasMesh Image::Mesh() {
  Built now = Snapshot();
  if (built_ && *built_ == now) return {&mesh_.vertices, &mesh_.indices};
  SpriteInfo info;
  if (overrideSprite) {
    info = SpriteInfoOf(*overrideSprite);
  } else if (auto found = prefetched_ && prefetchedKey_ == sprite ? prefetched_ : FindSprite(sprite)) {
    info = SpriteInfoOf(*found);
  }
  BuildImageMesh(mesh_, now.rect, info, *this);
  // Stored even when no sprite was found, so the search is not repeated until an input changes.
  built_ = now;
  ++version_;
  return {&mesh_.vertices, &mesh_.indices};
}

Material* Image::OwnMaterial() {
  if (!ownMaterial_) {
    // Copied on the first call, so changes made through the result do not show on other images
    // sharing the material.
    material = std::make_shared<Material>(material ? *material : *render::DefaultMaterial());
    ownMaterial_ = true;
  }
  return material.get();
}

void Image::Prefetch() {
  if (sprite.empty() || (prefetched_ && prefetchedKey_ == sprite)) return;
  // Only through the asset loader: a resolver of its own (tests) finds its sprites without files.
  if (*g_resolver || !FindAssetKind(typeid(render::Sprite))) return;
  Ref<Image> self(this);
  std::string key = sprite;
  // The image may be gone or show another sprite when the load ends: hence the weak reference, and
  // the key kept beside the result for Mesh to compare.
  Assets::Get().LoadAsync<render::Sprite>(key, this, [self, key](std::shared_ptr<render::Sprite> found) {
    if (Image* image = self.get()) {
      image->prefetchedKey_ = key;
      image->prefetched_ = std::move(found);
    }
  });
}

void PrefetchSprites(Object& root) {
  for (Image* image : root.GetComponentsInChildren<Image>(true)) image->Prefetch();
}

KAVEL_COMPONENT(Image) {
  FIELD(sprite);
  FIELD(color);
  FIELD(raycastTarget);
  FIELD(type);
  FIELD(fillMethod);
  FIELD(fillOrigin);
  FIELD(fillAmount);
  FIELD(fillClockwise);
  FIELD(fillCenter);
  FIELD(pixelsPerUnitMultiplier);
  FIELD(material);
}

}  // namespace kavel::ui
