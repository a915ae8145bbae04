/*
 * Folds the clip regions on an object and its ancestors into one ClipState, and cuts triangle
 * meshes by planes. EffectiveClip gathers the enabled regions from the object upwards, then adds
 * them from the outermost inwards. ClipTriangles knows nothing of regions: it needs vertices and
 * planes in the same space.
 */
#include "engine/ui/clip_region.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel::ui {

bool ClipState::Keeps(glm::vec2 screen) const {
  for (int i = 0; i < planeCount; ++i)
    if (!planes[i].Keeps(screen)) return false;
  return true;
}

void ClipState::Add(const ClipRegion& region) {
  hidden = hidden || region.hidden;
  // The outer transform stays on the left, so the innermost region's transform acts on a point
  // first.
  screenTransform = screenTransform * region.screenTransform;
  for (const HalfPlane& p : region.planes) {
    if (planeCount == ClipRegion::kMaxPlanes) {
      log::Warning("{}: more than {} cuts; the rest are left out", region.Path(), ClipRegion::kMaxPlanes);
      break;
    }
    planes[planeCount++] = p;
  }
}

ClipState EffectiveClip(const Object& object) {
  std::vector<const ClipRegion*> regions;
  for (const Object* o = &object; o; o = o->Parent())
    for (Component* c : o->Components())
      if (auto* r = dynamic_cast<const ClipRegion*>(c); r && c->enabled()) regions.push_back(r);
  ClipState state;
  // Outermost first: when the planes run out, it is the inner regions' cuts that are dropped.
  for (auto it = regions.rbegin(); it != regions.rend(); ++it) state.Add(**it);
  return state;
}

namespace {
Vertex Between(const Vertex& a, const Vertex& b, float t) {
  return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
          a.color + (b.color - a.color) * t};
}
}  // namespace

void ClipTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                   std::span<const HalfPlane> planes, std::vector<Vertex>& outVertices,
                   std::vector<uint32_t>& outIndices) {
  // The outputs are emptied before the inputs are read, so the spans must not view these same
  // vectors.
  outVertices.clear();
  outIndices.clear();
  std::vector<Vertex> poly, next;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() ||
        indices[t + 2] >= vertices.size())
      continue;
    poly = {vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]};
    // Sutherland-Hodgman, one plane at a time; a triangle stays convex, so a fan rebuilds it.
    for (const HalfPlane& h : planes) {
      next.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        const Vertex& a = poly[i];
        const Vertex& b = poly[(i + 1) % poly.size()];
        float da = glm::dot(h.normal, glm::vec2(a.position)) - h.offset;
        float db = glm::dot(h.normal, glm::vec2(b.position)) - h.offset;
        if (da <= 0) next.push_back(a);
        // Strict signs: a corner exactly on the line was kept above and adds no second point here.
        // With da = -2 and db = 6, t is -2 / -8 = 0.25, a quarter of the way from a to b.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) next.push_back(Between(a, b, da / (da - db)));
      }
      poly.swap(next);
      if (poly.size() < 3) break;
    }
    if (poly.size() < 3) continue;
    uint32_t base = static_cast<uint32_t>(outVertices.size());
    outVertices.insert(outVertices.end(), poly.begin(), poly.end());
    for (uint32_t i = 1; i + 1 < poly.size(); ++i)
      outIndices.insert(outIndices.end(), {base, base + i, base + i + 1});
  }
}

}  // namespace kavel::ui

namespace kavel::ui {
KAVEL_COMPONENT(ClipRegion) { FIELD(hidden); }
}  // namespace kavel::ui
