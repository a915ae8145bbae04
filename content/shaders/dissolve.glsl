// A sprite that burns away in ragged holes: _DissolveAmount 0 shows it whole, 1 shows nothing. A band of
// _DissolveColor glows along the edge of the holes while they grow or close. The holes follow the picture
// (its texture coordinates), so they move with the sprite.
#include sprite-base
#property _DissolveAmount float 0
#property _DissolveColor color 1 0.75 0.3 1
#property _DissolveEdge float 0.08
#property _DissolveScale float 9
#include noise

uniform float _DissolveAmount;  // 0..1
uniform vec4 _DissolveColor;
uniform float _DissolveEdge;   // width of the glowing band, in noise units (0..1)
uniform float _DissolveScale;  // noise cells across the texture

void main() {
  vec4 base = SpriteBase();
  float n = Fbm(v_uv * _DissolveScale);
  // The threshold runs past 1 by the band's width, so that 0 leaves no band and 1 leaves no pixel.
  float edge = clamp(_DissolveAmount, 0.0, 1.0) * (1.0 + _DissolveEdge);
  float gone = edge - _DissolveEdge;
  float keep = smoothstep(gone - 0.01, gone + 0.01, n);
  float band = 1.0 - smoothstep(edge - 0.02, edge, n);
  vec3 rgb = mix(base.rgb, _DissolveColor.rgb, band * _DissolveColor.a);
  fragColor = vec4(rgb, base.a * keep);
}
