// Blends the sprite's picture into _SecondaryTex by _Lerp: 0 shows the picture, 1 the secondary one. The
// two are read at the same texture coordinates, so give it pictures of one size and layout.
#include sprite-base
#property _SecondaryTex texture white
#property _Lerp float 0

uniform sampler2D _SecondaryTex;
uniform float _Lerp;  // 0..1

void main() {
  vec4 a = texture(_MainTex, v_uv);
  vec4 b = texture(_SecondaryTex, v_uv);
  fragColor = mix(a, b, clamp(_Lerp, 0.0, 1.0)) * v_color * _Color;
}
