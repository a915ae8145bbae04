// Sprites on a lit sorting layer: the sprite shader's colour times the light reaching each pixel, the sum
// of the layer's global lights and of its point and spot lights. The render system fills the u_light and
// u_ambient uniforms (see src/engine/render/light.h); keep the sum in step with render::LightAt there.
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
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPosition[16];  // world x, y; inner and outer radius
uniform vec4 u_lightColor[16];     // colour x intensity x alpha; falloff power
uniform vec4 u_lightCone[16];      // direction x, y; cosines of half the outer and inner angle
in vec2 v_uv;
in vec4 v_color;
in vec2 v_world;
out vec4 fragColor;

void main() {
  vec4 base = texture(_MainTex, v_uv) * v_color * _Color;
  vec3 light = u_ambient;
  for (int i = 0; i < 16; ++i) {
    if (i >= u_lightCount) break;
    vec4 p = u_lightPosition[i];
    vec4 k = u_lightCone[i];
    vec2 d = v_world - p.xy;
    float dist = length(d);
    float reach = pow(clamp((p.w - dist) / max(p.w - p.z, 1e-4), 0.0, 1.0), u_lightColor[i].w);
    if (k.z > -1.5) {
      float along = dist > 1e-6 ? dot(d / dist, k.xy) : 1.0;
      reach *= smoothstep(k.z, k.w, along);
    }
    light += u_lightColor[i].rgb * reach;
  }
  fragColor = vec4(base.rgb * light, base.a);
}
