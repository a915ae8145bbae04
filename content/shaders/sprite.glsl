// Sprites, lines and meshes: the picture times the vertex colour times _Color, with straight alpha.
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

void main() {
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}

#fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
  fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
