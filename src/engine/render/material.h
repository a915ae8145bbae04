#pragma once
// Materials: a shader and named properties (floats, vectors, colours, textures and their offset and
// scale). Property names are the shader's uniform names ("_Color", "_FillAmount", "_MainTex").
//
// A renderer draws with its shared material, which many renderers may hold. Asking a renderer for its
// material() makes it a private copy the first time, so changes show on that renderer only. A
// MaterialPropertyBlock overrides properties for one renderer without copying the material.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace kavel {

namespace render {
class Shader;

enum class PropertyType { Float, Vector, Texture };
struct Property {
  std::string name;
  PropertyType type = PropertyType::Float;
  glm::vec4 value{
      0};  ///< a float is value.x; texture offset and scale live in "NAME_ST" (scale xy, offset zw)
  std::shared_ptr<Texture> texture;
};

/// A small list of named properties.
class PropertySheet {
 public:
  const Property* Find(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, const glm::vec4& v);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  const std::vector<Property>& all() const { return props_; }
  void Clear() { props_.clear(); }
  bool empty() const { return props_.empty(); }

 private:
  Property& Slot(std::string_view name, PropertyType type);
  std::vector<Property> props_;
};
}  // namespace render

class Material {
 public:
  /// A material of the shader content/shaders/NAME.glsl (a broken or missing shader is logged, and the
  /// material draws nothing).
  static std::shared_ptr<Material> Create(std::string_view shaderName);
  explicit Material(std::shared_ptr<render::Shader> shader);
  Material(const Material& other) = default;

  std::string name;
  std::shared_ptr<render::Shader> shader;

  /// Set here, or declared with a default by the shader.
  bool HasProperty(std::string_view name) const;
  void SetFloat(std::string_view name, float v) { sheet_.SetFloat(name, v); }
  float GetFloat(std::string_view name) const;
  void SetVector(std::string_view name, const glm::vec4& v) { sheet_.SetVector(name, v); }
  glm::vec4 GetVector(std::string_view name) const;
  void SetColor(std::string_view name, const glm::vec4& c) { sheet_.SetVector(name, c); }
  glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    sheet_.SetTexture(name, std::move(t));
  }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, const glm::vec2& offset);
  glm::vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, const glm::vec2& scale);
  glm::vec2 GetTextureScale(std::string_view name) const;

  /// "_Color", white unless set.
  glm::vec4 color() const { return GetVector("_Color"); }
  void SetColor(const glm::vec4& c) { SetColor("_Color", c); }

  /// The looked-up value: set here, else the shader's default, else null.
  const render::Property* Lookup(std::string_view name) const;

 private:
  render::PropertySheet sheet_;
};

/// Per-renderer overrides: a renderer's block wins over its material.
class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view name, float v) { sheet_.SetFloat(name, v); }
  void SetVector(std::string_view name, const glm::vec4& v) { sheet_.SetVector(name, v); }
  void SetColor(std::string_view name, const glm::vec4& c) { sheet_.SetVector(name, c); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    sheet_.SetTexture(name, std::move(t));
  }
  bool HasProperty(std::string_view name) const { return sheet_.Find(name) != nullptr; }
  float GetFloat(std::string_view name) const;
  glm::vec4 GetVector(std::string_view name) const;
  glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void Clear() { sheet_.Clear(); }
  bool isEmpty() const { return sheet_.empty(); }
  const render::PropertySheet& sheet() const { return sheet_; }

 private:
  render::PropertySheet sheet_;
};

namespace render {
/// The material renderers draw with when they have none (the "sprite" shader), one per App.
const std::shared_ptr<Material>& DefaultMaterial();
}  // namespace render

}  // namespace kavel
