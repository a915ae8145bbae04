/*
 * Keeps a list of the enabled 2D lights and packs it, layer by layer, into arrays laid out for the
 * lit shader. Lights enter and leave the list through OnEnable and OnDisable. GatherLights
 * rebuilds its result from the list on each call, so moved or edited lights count at the next
 * call, and LightAt works out the light at a point on the CPU from that packed form.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sorting.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
AppStatic<std::vector<Light2D*>> g_lights;
AppStatic<bool> g_warnedFull(false);
}  // namespace

bool Light2D::Lights(int sortingLayerIndex) const {
  if (sortingLayers.empty()) return true;
  for (const std::string& name : sortingLayers)
    if (render::SortingLayerIndex(name) == sortingLayerIndex) return true;
  return false;
}

// Enabled lights keep themselves on the list: the render system needs no walk to learn that there are
// none. A component being destroyed is disabled first, so no dead pointer stays.
void Light2D::OnEnable() {
  // The search keeps a light from being listed twice, which would add its light twice.
  if (std::find(g_lights->begin(), g_lights->end(), this) == g_lights->end()) g_lights->push_back(this);
}
void Light2D::OnDisable() { std::erase(*g_lights, this); }

KAVEL_COMPONENT(Light2D) {
  FIELD(kind);
  FIELD(color);
  FIELD(intensity);
  FIELD(innerRadius);
  FIELD(outerRadius);
  FIELD(falloff);
  FIELD(innerAngle);
  FIELD(outerAngle);
  FIELD(sortingLayers);
}

namespace render {

const std::vector<Light2D*>& EnabledLights() { return *g_lights; }

void GatherLights(std::vector<LayerLights>& out) {
  const size_t layers = SortingLayers().size();
  out.assign(layers, LayerLights{});
  for (Light2D* light : *g_lights) {
    glm::vec3 rgb = glm::vec3(light->color) * light->color.w * light->intensity;
    glm::vec2 at = glm::vec2(light->transform().position());
    glm::vec2 dir = glm::vec2(light->transform().up());
    // An up axis that points along z leaves nothing in the xy plane to normalize, so the cone then
    // faces +y.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec2(0, 1);
    float outer = std::max(light->outerRadius, 0.f);
    float inner = std::clamp(light->innerRadius, 0.f, outer);
    // No cosine is below -1, so -2 marks a light without a cone; LightAt tests for it with -1.5.
    float cosOuter = -2, cosInner = -2;
    if (light->kind == LightKind::Spot) {
      auto halfCos = [](float degrees) {
        return std::cos(glm::radians(std::clamp(degrees, 0.f, 360.f) * 0.5f));
      };
      float o = std::clamp(light->outerAngle, 0.f, 360.f);
      cosOuter = halfCos(o);
      // The inner angle is held within the outer one. With 30 and 60 degrees the cosines are cos
      // 15 = 0.966 and cos 30 = 0.866, so the inner cosine is the larger.
      cosInner = halfCos(std::clamp(light->innerAngle, 0.f, o));
      // A cone of 360 degrees is a point light; equal cosines would be a hard edge, kept apart a hair.
      if (o >= 360) cosOuter = cosInner = -2;
      // LightAt divides by this difference. A full circle ends up at -2.0001 and -2, which still
      // reads as no cone.
      if (cosInner - cosOuter < 1e-4f) cosOuter = cosInner - 1e-4f;
    }
    for (size_t i = 0; i < layers; ++i) {
      if (!light->Lights(static_cast<int>(i))) continue;
      LayerLights& l = out[i];
      l.lit = true;
      if (light->kind == LightKind::Global) {
        l.ambient += rgb;
        continue;
      }
      // The light is dropped for this layer only; it can still take a slot on others, and global
      // lights need no slot.
      if (l.count == kMaxLightsPerLayer) {
        if (!*g_warnedFull)
          log::Warning("{}: more than {} lights reach the layer {}; the rest are left out", light->Path(),
                       kMaxLightsPerLayer, SortingLayers()[i]);
        *g_warnedFull = true;
        continue;
      }
      l.position[l.count] = {at, inner, outer};
      l.color[l.count] = {rgb, std::max(light->falloff, 0.01f)};
      l.cone[l.count] = {dir, cosOuter, cosInner};
      ++l.count;
    }
  }
}

// Mirrors content/shaders/sprite-lit.glsl: change both together.
glm::vec3 LightAt(const LayerLights& layer, glm::vec2 point) {
  if (!layer.lit) return glm::vec3(1);
  glm::vec3 sum = layer.ambient;
  for (int i = 0; i < layer.count; ++i) {
    glm::vec4 p = layer.position[i], c = layer.color[i], k = layer.cone[i];
    glm::vec2 d = point - glm::vec2(p);
    float dist = glm::length(d);
    // With radii 1 and 3, a point 2 away gets t = (3 - 2) / (3 - 1) = 0.5, and a falloff of 2
    // makes that 0.25. Equal radii give a hard edge instead of a division by zero.
    float t = std::clamp((p.w - dist) / std::max(p.w - p.z, 1e-4f), 0.f, 1.f);
    float reach = std::pow(t, c.w);
    if (k.z > -1.5f) {
      // At the light's own position there is no direction to compare, so the point counts as on
      // the axis.
      float along = dist > 1e-6f ? glm::dot(d / dist, glm::vec2(k)) : 1.f;
      float x = std::clamp((along - k.z) / (k.w - k.z), 0.f, 1.f);
      reach *= x * x * (3 - 2 * x);
    }
    sum += glm::vec3(c) * reach;
  }
  return sum;
}

// Gathers the lights of every layer for one point; for many points, gather once and use the other
// overload.
glm::vec3 LightAt(std::string_view sortingLayer, glm::vec2 point) {
  std::vector<LayerLights> all;
  GatherLights(all);
  int index = SortingLayerIndex(sortingLayer);
  return index >= 0 && size_t(index) < all.size() ? LightAt(all[size_t(index)], point) : glm::vec3(1);
}

}  // namespace render
}  // namespace kavel
