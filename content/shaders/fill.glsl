// Feedback that fills as a puzzle is solved: _FillAmount 0 shows the picture empty, 1 full. The filled
// part rises across the picture along _FillDirection (in the picture's own texture space: 0 1 fills
// from the bottom up, 1 0 from the left) behind a soft edge _FillSoftness wide, lit by a thin band of
// _FillEdgeColor while it moves. The empty part is the picture washed towards _EmptyColor, by its alpha,
// and drawn at _EmptyAlpha of its opacity; the full part is tinted towards _FillColor by its alpha.
// Like the reveal, the fill follows the picture's uvs given _Fill_Rect: the uvs of its bottom-left and
// top-right corners (x, y, x, y), which a picture alone on its sheet leaves at 0 0 1 1.
#include sprite-base
#property _FillAmount float 0
#property _FillSoftness float 0.06
#property _FillDirection vector 0 1 0 0
#property _Fill_Rect vector 0 0 1 1
#property _FillColor color 1 0.84 0.3 0.4
#property _EmptyColor color 0.55 0.55 0.6 0.7
#property _EmptyAlpha float 0.6
#property _FillEdgeColor color 1 0.98 0.85 1

uniform float _FillAmount;    // 0..1
uniform float _FillSoftness;  // 0..0.5 of the picture
uniform vec4 _FillDirection;  // xy, need not be unit
uniform vec4 _Fill_Rect;
uniform vec4 _FillColor;
uniform vec4 _EmptyColor;
uniform float _EmptyAlpha;  // 0..1
uniform vec4 _FillEdgeColor;

void main() {
  vec4 base = SpriteBase();
  vec2 size = _Fill_Rect.zw - _Fill_Rect.xy;  // may run downwards in a flipped sheet
  size = mix(size, vec2(1.0), step(abs(size), vec2(1e-6)));
  vec2 p = (v_uv - _Fill_Rect.xy) / size - 0.5;  // -0.5..0.5 across the picture
  vec2 dir = _FillDirection.xy;
  dir = length(dir) > 1e-6 ? dir : vec2(0.0, 1.0);
  // Along the direction, 0 at the first corner reached and 1 at the last, for any direction.
  float reach = 0.5 * (abs(dir.x) + abs(dir.y));
  float t = dot(p, dir) / (2.0 * reach) + 0.5;
  float soft = clamp(_FillSoftness, 0.0005, 0.5);
  // The edge runs from below the start to beyond the end, so 0 fills no pixel and 1 fills them all.
  float line = clamp(_FillAmount, 0.0, 1.0) * (1.0 + 2.0 * soft) - soft;
  float filled = 1.0 - smoothstep(line - soft, line + soft, t);
  float moving = step(0.001, _FillAmount) * step(_FillAmount, 0.999);
  float band = (1.0 - smoothstep(0.0, soft, abs(t - line))) * moving;

  vec3 empty = mix(base.rgb, _EmptyColor.rgb, _EmptyColor.a);
  vec3 full = mix(base.rgb, _FillColor.rgb, _FillColor.a);
  vec3 rgb = mix(empty, full, filled);
  rgb = mix(rgb, _FillEdgeColor.rgb, band * 0.6 * _FillEdgeColor.a);
  float alpha = base.a * mix(clamp(_EmptyAlpha, 0.0, 1.0), 1.0, filled);
  fragColor = vec4(rgb, alpha);
}
