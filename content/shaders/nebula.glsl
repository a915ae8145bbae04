// A cloud of gas inside the sprite's shape: drifting noise between _Color and _Highlight, bright where
// it is thick, inside the picture's alpha. _Seed picks the cloud (any float; a small change moves it a
// little), _Scale zooms it (0 the coarsest, 1 four times finer).
#include sprite-base
#property _Color color 1 0 0 1
#property _Highlight color 1 0 1 1
#property _Seed float 0
#property _Scale float 0
#blend additive
#include noise

uniform vec4 _Highlight;
uniform float _Seed;
uniform float _Scale;  // 0..1

void main() {
  vec4 shape = texture(_MainTex, v_uv) * v_color;
  vec2 p = (v_uv - 0.5) * mix(2.5, 10.0, clamp(_Scale, 0.0, 1.0));
  vec2 offset = vec2(sin(_Seed * 0.37), cos(_Seed * 0.23)) * 7.0 + vec2(_Seed * 0.11, 0.0);
  // Warped twice: the noise moves its own sampling point, which gives the clouds their swirls.
  vec2 q = vec2(Fbm(p + offset), Fbm(p + offset + vec2(5.2, 1.3)));
  float density = Fbm(p + 3.0 * q + offset);
  float thick = smoothstep(0.35, 0.85, density);
  vec3 rgb = mix(_Color.rgb, _Highlight.rgb, smoothstep(0.45, 0.9, density * q.x * 1.6));
  fragColor = vec4(rgb * (0.35 + thick), shape.a * _Color.a * thick);
}
