// The picture of a journal name slot whose name is not known yet, or struck out: drained of its colour and
// darkened, as a pencilled shadow of itself. _EffectAmount 0 shows the picture as it is, 1 wholly drained;
// _BrightnessAmount multiplies it (1 as it is, lower darker). The slots move both as a name is typed in
// or struck out.
#include sprite-base
#property _EffectAmount float 1
#property _BrightnessAmount float 0.55

uniform float _EffectAmount;      // 0..1
uniform float _BrightnessAmount;  // 0..1

void main() {
  vec4 base = SpriteBase();
  float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
  // Drained towards a warm pencil grey rather than a cold one, to sit on the cream page.
  vec3 pencil = vec3(grey) * vec3(1.0, 0.96, 0.9);
  vec3 rgb = mix(base.rgb, pencil, clamp(_EffectAmount, 0.0, 1.0)) * _BrightnessAmount;
  fragColor = vec4(rgb, base.a * mix(1.0, 0.8, clamp(_EffectAmount, 0.0, 1.0)));
}
