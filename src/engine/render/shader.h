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
// (vec4), and the uniforms u_viewProjection (mat4) and u_time (float: seconds of scaled game time, wrapped
// every kTimeWrap seconds so that it keeps its precision; patterns that move by it should repeat within
// that).
//
// A picture packed into a sheet covers only part of its texture, so texture coordinates do not say where
// in the picture a pixel lies. A shader that declares "#property _SpriteRect vector 0 0 1 1" is given
// each sprite's rectangle there (u0, v0, u1, v1 of the texture); (v_uv - rect.xy) / (rect.zw - rect.xy)
// is then 0..1 across the picture. Other renderers keep the default, which suits lines (their uv is 0..1).
// Such sprites draw one call each. The file is read when the shader is first named and
// compiled when first drawn; a broken shader is one logged error naming the file, and draws nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"

namespace kavel::render {

enum class BlendMode { Alpha, Additive, Premultiplied, Opaque };

/// u_time runs from 0 up to this many seconds, then starts again at 0.
inline constexpr double kTimeWrap = 3600;
/// The property that a shader declares to be told each sprite's rectangle of its texture.
inline constexpr std::string_view kSpriteRect = "_SpriteRect";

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
  int timeLocation() const { return time_; }
  /// Declares kSpriteRect: sprites drawn with it are handed their rectangle.
  bool wantsSpriteRect() const { return wantsSpriteRect_; }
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
  bool wantsSpriteRect_ = false;
  unsigned program_ = 0;
  uint64_t generation_ = 0;
  int viewProjection_ = -1;
  int time_ = -1;
  LightUniforms lights_;
  std::vector<Uniform> uniforms_;
};

}  // namespace kavel::render
