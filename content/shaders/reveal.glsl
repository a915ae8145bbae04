// A picture that grows into view from the bottom up: _Reveal 0 shows none of it, 1 all of it. The edge
// that rises is soft and a little wavy, like paper torn across, and a pale band lights it while it moves.
// _Flash 0..1 washes the whole picture towards white (a flash when the growing is done). The reveal
// follows the picture's own texture coordinates, so it works wherever the picture sits in its sheet,
// given _Reveal_Rect: the uvs of the picture's bottom-left and top-right corners (x, y, x, y).
#include sprite-base
#property _Reveal float 0
#property _Flash float 0
#property _Reveal_Rect vector 0 0 1 1
#property _RevealEdgeColor color 1 0.97 0.8 1

uniform float _Reveal;       // 0..1
uniform float _Flash;        // 0..1
uniform vec4 _Reveal_Rect;   // uv rectangle of the picture
uniform vec4 _RevealEdgeColor;

void main() {
  vec4 base = SpriteBase();
  vec2 size = _Reveal_Rect.zw - _Reveal_Rect.xy;  // may run downwards in a flipped sheet
  size = mix(size, vec2(1.0), step(abs(size), vec2(1e-6)));
  vec2 p = (v_uv - _Reveal_Rect.xy) / size;  // 0..1 across the picture, y up
  float reveal = clamp(_Reveal, 0.0, 1.0);
  // The line rises from below the bottom to above the top, so 0 hides every pixel and 1 shows them all.
  const float soft = 0.04;
  const float wave = 0.025;
  float line = reveal * (1.0 + 2.0 * (soft + wave)) - (soft + wave);
  line += wave * sin(p.x * 19.0 + reveal * 5.0) * (1.0 - reveal);
  float shown = 1.0 - smoothstep(line - soft, line + soft, p.y);
  float band = (1.0 - smoothstep(0.0, soft * 1.2, abs(p.y - line))) * (1.0 - reveal * reveal);
  vec3 rgb = mix(base.rgb, _RevealEdgeColor.rgb, band * 0.35 * _RevealEdgeColor.a);
  rgb = mix(rgb, vec3(1.0), clamp(_Flash, 0.0, 1.0) * 0.85);
  fragColor = vec4(rgb, base.a * shown);
}
