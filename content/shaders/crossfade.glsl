// Blends the sprite's picture into _SecondaryTex by _Lerp: 0 shows the picture, 1 the secondary one.
// _SecondaryTex_ST takes the picture's texture coordinates to the secondary's (scale xy, offset zw), so the
// two may lie anywhere in their sheets; give it pictures of one size.
#include sprite-base
#property _SecondaryTex texture white
#property _SecondaryTex_ST vector 1 1 0 0
#property _Lerp float 0

uniform sampler2D _SecondaryTex;
uniform vec4 _SecondaryTex_ST;
uniform float _Lerp;  // 0..1

void main() {
  vec4 a = texture(_MainTex, v_uv);
  vec4 b = texture(_SecondaryTex, v_uv * _SecondaryTex_ST.xy + _SecondaryTex_ST.zw);
  // Blended by coverage: where one picture is clear its colour (often black) must not tint the other.
  float t = clamp(_Lerp, 0.0, 1.0);
  float alpha = mix(a.a, b.a, t);
  vec3 rgb = alpha > 0.0 ? (a.rgb * a.a * (1.0 - t) + b.rgb * b.a * t) / alpha : vec3(0.0);
  fragColor = vec4(rgb, alpha) * v_color * _Color;
}
