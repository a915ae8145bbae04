/*
 * Gives a renderer its own copy of a material on demand, tells whether it was lately drawn, and
 * works out its box afresh from AppendGeometry at each call.
 */
#include "engine/render/renderer.h"

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

// A shared material assigned after the first call differs from the copy, so the next call copies
// that one instead.
Material* Renderer::material() {
  if (!instance_ || sharedMaterial != instance_) {
    instance_ = std::make_shared<Material>(effectiveMaterial());
    instance_->name += " (Instance)";
    sharedMaterial = instance_;
  }
  return instance_.get();
}

Material& Renderer::effectiveMaterial() const {
  return sharedMaterial ? *sharedMaterial : *render::DefaultMaterial();
}

// Zero means never drawn. At frame 10 a stamp of 9 or 10 passes and 8 does not.
bool Renderer::isVisible() const {
  uint64_t frame = App::Current().clock().frameCount;
  return visibleFrame_ != 0 && visibleFrame_ + 1 >= frame;
}

Bounds Renderer::bounds() const {
  std::vector<Vertex> v;
  std::vector<uint32_t> i;
  AppendGeometry(v, i);
  Bounds b;
  if (v.empty()) {
    b.min = b.max = transform().position();
    return b;
  }
  // Starting from a zero box would wrongly take in the world's origin.
  b.min = b.max = v[0].position;
  for (const Vertex& x : v) {
    b.min = glm::min(b.min, x.position);
    b.max = glm::max(b.max, x.position);
  }
  return b;
}

KAVEL_COMPONENT(Renderer) {
  FIELD(sortingLayerName);
  FIELD(sortingOrder);
  type.Field("material", &Renderer::sharedMaterial);
}

}  // namespace kavel
