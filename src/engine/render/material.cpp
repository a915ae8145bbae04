/*
 * Stores shader properties by name and looks them up in steps. A material asks its own sheet
 * first, then its shader's defaults, and finally falls back to a fixed value. The setters here
 * write to the sheet alone, so the defaults stay as they are for other materials of the same
 * shader. A property block reads only its own sheet.
 */
#include "engine/render/material.h"

#include "engine/render/shader.h"
#include "engine/scene/app_static.h"

namespace kavel {
namespace render {

// The result points into the sheet's own storage, so don't keep it across a call that may add a
// property.
const Property* PropertySheet::Find(std::string_view name) const {
  for (const Property& p : props_)
    if (p.name == name) return &p;
  return nullptr;
}

Property& PropertySheet::Slot(std::string_view name, PropertyType type) {
  for (Property& p : props_)
    if (p.name == name) {
      // Reusing a slot changes its type but clears nothing: a texture set earlier stays in the
      // slot after SetFloat on the same name.
      p.type = type;
      return p;
    }
  props_.push_back({std::string(name), type});
  return props_.back();
}

void PropertySheet::SetFloat(std::string_view name, float v) {
  // The number goes in x and the rest is zeroed, so GetVector on this name gives {v, 0, 0, 0}.
  Slot(name, PropertyType::Float).value = {v, 0, 0, 0};
}
void PropertySheet::SetVector(std::string_view name, const glm::vec4& v) {
  Slot(name, PropertyType::Vector).value = v;
}
void PropertySheet::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
  Slot(name, PropertyType::Texture).texture = std::move(t);
}

namespace {
AppStatic<std::shared_ptr<Material>> g_default;
// Scale in x and y, offset in z and w: a texture used once, unshifted.
const glm::vec4 kIdentityST{1, 1, 0, 0};
std::string StName(std::string_view name) { return std::string(name) + "_ST"; }
}  // namespace

const std::shared_ptr<Material>& DefaultMaterial() {
  // Made on first use and then shared, so a change to it reaches everyone who holds it.
  if (!*g_default) {
    *g_default = Material::Create("sprite");
    (*g_default)->name = "Default";
  }
  return *g_default;
}

}  // namespace render

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  auto m = std::make_shared<Material>(render::Shader::Find(shaderName));
  m->name = std::string(shaderName);
  return m;
}

Material::Material(std::shared_ptr<render::Shader> s) : shader(std::move(s)) {}

const render::Property* Material::Lookup(std::string_view name) const {
  if (const render::Property* p = sheet_.Find(name)) return p;
  // A material without a shader still answers from its own sheet.
  return shader ? shader->defaults().Find(name) : nullptr;
}

bool Material::HasProperty(std::string_view name) const { return Lookup(name) != nullptr; }

float Material::GetFloat(std::string_view name) const {
  const render::Property* p = Lookup(name);
  return p ? p->value.x : 0.f;
}

glm::vec4 Material::GetVector(std::string_view name) const {
  const render::Property* p = Lookup(name);
  if (p) return p->value;
  // An unset tint reads as white, which leaves a colour unchanged when multiplied; other names
  // read as zero.
  return name == "_Color" ? glm::vec4(1) : glm::vec4(0);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const render::Property* p = Lookup(name);
  return p ? p->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset) {
  std::string st = render::StName(name);
  const render::Property* p = Lookup(st);
  // Starts from the value in force, which may be the shader's default, so that the scale survives.
  // With scale (2, 2), an offset of (0.5, 0) stores {2, 2, 0.5, 0}.
  glm::vec4 v = p ? p->value : render::kIdentityST;
  sheet_.SetVector(st, {v.x, v.y, offset.x, offset.y});
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
  const render::Property* p = Lookup(render::StName(name));
  return p ? glm::vec2(p->value.z, p->value.w) : glm::vec2(0);
}

void Material::SetTextureScale(std::string_view name, const glm::vec2& scale) {
  std::string st = render::StName(name);
  const render::Property* p = Lookup(st);
  // The same in reverse: the offset is carried over and only the scale changes.
  glm::vec4 v = p ? p->value : render::kIdentityST;
  sheet_.SetVector(st, {scale.x, scale.y, v.z, v.w});
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
  const render::Property* p = Lookup(render::StName(name));
  return p ? glm::vec2(p->value.x, p->value.y) : glm::vec2(1);
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const {
  const render::Property* p = sheet_.Find(name);
  return p ? p->value.x : 0.f;
}
glm::vec4 MaterialPropertyBlock::GetVector(std::string_view name) const {
  const render::Property* p = sheet_.Find(name);
  // Unlike Material::GetVector, an unset "_Color" is zero here, not white.
  return p ? p->value : glm::vec4(0);
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(std::string_view name) const {
  const render::Property* p = sheet_.Find(name);
  return p ? p->texture : nullptr;
}

}  // namespace kavel
