// A stave for a sprite: lines across the picture that notes sit on, drawn over the picture (a band of
// paper) inside its shape. Line k (from the bottom, 0 to _Lines - 1) lies at the height
// (k + _LineOffset) / _Lines of the picture and is drawn in _Color(k + 1), so a game can light the band
// of one lane or one pitch alone. Each line casts a soft halo of its own colour (_Glow): a dark line a
// paper shadow, a lit one a glow.
//
// It draws on a sprite (packed in a sheet or not: it is handed its rectangle) or on a line renderer, whose
// width is then the stave's height.
#include sprite-base
#property _SpriteRect vector 0 0 1 1
#property _Lines float 5
#property _LineOffset float 0.5
#property _LineWidth float 0.12
#property _Glow float 0.5
#property _Color1 color 0.29 0.2 0.14 1
#property _Color2 color 0.29 0.2 0.14 1
#property _Color3 color 0.29 0.2 0.14 1
#property _Color4 color 0.29 0.2 0.14 1
#property _Color5 color 0.29 0.2 0.14 1
#property _Color6 color 0.29 0.2 0.14 1

uniform float _Lines;       // 1..6
uniform float _LineOffset;  // 0..1 of a gap: 0 puts the first line on the bottom edge
uniform float _LineWidth;   // fraction of the gap between two lines
uniform float _Glow;        // 0..1
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform vec4 _Color3;
uniform vec4 _Color4;
uniform vec4 _Color5;
uniform vec4 _Color6;
uniform vec4 _SpriteRect;  // the picture's part of its texture: u0, v0, u1, v1

vec4 LineColor(int k) {
  if (k == 0) return _Color1;
  if (k == 1) return _Color2;
  if (k == 2) return _Color3;
  if (k == 3) return _Color4;
  if (k == 4) return _Color5;
  return _Color6;
}

void main() {
  vec4 base = SpriteBase();
  vec3 rgb = base.rgb;
  vec2 uv = (v_uv - _SpriteRect.xy) / max(_SpriteRect.zw - _SpriteRect.xy, vec2(1e-6));
  float lines = clamp(floor(_Lines + 0.5), 1.0, 6.0);
  float halfWidth = max(_LineWidth, 0.01) * 0.5;
  for (int k = 0; k < 6; ++k) {
    if (float(k) >= lines) break;
    // A cut strip is never quite straight: each line waves a little, each in its own way.
    float wave = sin(uv.x * 9.0 + float(k) * 1.7) * 0.035 + sin(uv.x * 23.0 + float(k)) * 0.012;
    float d = abs((uv.y * lines - _LineOffset - float(k)) - wave);  // in gaps from the line's middle
    float body = 1.0 - smoothstep(halfWidth * 0.7, halfWidth, d);
    float halo = (1.0 - smoothstep(halfWidth, halfWidth * 3.5, d)) * clamp(_Glow, 0.0, 1.0);
    vec4 c = LineColor(k);
    rgb = mix(rgb, c.rgb, halo * c.a * 0.6);
    rgb = mix(rgb, c.rgb, body * c.a);
  }
  fragColor = vec4(rgb, base.a);
}
