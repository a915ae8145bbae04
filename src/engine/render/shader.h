#pragma once
// Shaders are content: content/shaders/NAME.glsl holds both stages.
//
//   // What it draws, for whom.
//   #property _Color color 1 1 1 1       a property and its default (float, vector, color, texture)
//   #blend alpha                         alpha (the default), additive, premultiplied or opaque
//   #include sprite-base                 the lines of content/shaders/sprite-base.glsl, read in place
//   ...lines here go to both stages...
//   #vertex
//   ...the vertex stage...
//   #fragment
//   ...the fragment stage...
//
// "#version 300 es" and a default float precision are put in front of each stage; errors give the lines
// of the file. Every shader may use the attributes a_position (vec3, world units), a_uv (vec2) and a_color
// (vec4), and the uniform u_viewProjection (mat4). The file is read when the shader is first named and
// compiled when first drawn; a broken shader is one logged error naming the file, and draws nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"

namespace kavel::render {

enum class BlendMode { Alpha, Additive, Premultiplied, Opaque };

class Shader {
 public:
  /// content/shaders/NAME.glsl, read once per App.
  static std::shared_ptr<Shader> Find(std::string_view name);
  /// A shader from text; `file` names it in errors.
  static std::shared_ptr<Shader> FromSource(std::string name, std::string_view text, std::string file);
  ~Shader();

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  BlendMode blend() const { return blend_; }
  const PropertySheet& defaults() const { return defaults_; }
  /// False once reading or compiling failed (compiling happens on first use).
  bool ok() const { return !broken_; }

  // For the renderer: the GL program, compiled on first use (false when broken or without GL).
  struct Uniform {
    std::string name;
    int location = -1;
    unsigned type = 0;  ///< GL type
  };
  bool Use();
  const std::vector<Uniform>& uniforms() const { return uniforms_; }
  int viewProjectionLocation() const { return viewProjection_; }
  /// The light uniforms (u_ambient, u_lightCount, u_lightPosition, u_lightColor, u_lightCone; see
  /// light.h), -1 where the shader does not declare them. Known once compiled.
  struct LightUniforms {
    int ambient = -1, count = -1, position = -1, color = -1, cone = -1;
  };
  const LightUniforms& lightUniforms() const { return lights_; }

 private:
  Shader() = default;
  bool Compile();
  void Fail(const std::string& message);

  std::string name_, file_;
  std::string vertex_, fragment_;
  BlendMode blend_ = BlendMode::Alpha;
  PropertySheet defaults_;
  bool broken_ = false;
  unsigned program_ = 0;
  uint64_t generation_ = 0;
  int viewProjection_ = -1;
  LightUniforms lights_;
  std::vector<Uniform> uniforms_;
};

}  // namespace kavel::render
