// Sprites on a lit sorting layer: the sprite shader's colour times the light reaching each pixel, the sum
// of the layer's global lights and of its point and spot lights. The render system fills the u_light and
// u_ambient uniforms (see src/engine/render/light.h); keep the sum in step with render::LightAt there.
#include sprite-base

uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPosition[16];  // world x, y; inner and outer radius
uniform vec4 u_lightColor[16];     // colour x intensity x alpha; falloff power
uniform vec4 u_lightCone[16];      // direction x, y; cosines of half the outer and inner angle

void main() {
  vec4 base = SpriteBase();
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
