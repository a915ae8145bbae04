// What every sprite shader shares: the picture and its tint, the vertex stage, and the fragment stage's
// inputs. A shader that includes this writes only the fragment stage's main(), which lands after these
// lines; it reads the picture through SpriteBase() and writes fragColor.
#property _Color color 1 1 1 1
#property _MainTex texture white
#property _MainTex_ST vector 1 1 0 0
#blend alpha

#vertex
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_world;

void main() {
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  v_world = a_position.xy;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}

#fragment
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_world;  // world units, for patterns that stay put while the picture moves
out vec4 fragColor;

// The picture times the vertex colour times _Color, straight alpha.
vec4 SpriteBase() { return texture(_MainTex, v_uv) * v_color * _Color; }
