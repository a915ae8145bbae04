// Value noise and its sum over octaves, 0..1, smooth and without a texture. Include it in a fragment stage.
float NoiseHash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = NoiseHash(i), b = NoiseHash(i + vec2(1.0, 0.0));
  float c = NoiseHash(i + vec2(0.0, 1.0)), d = NoiseHash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Five octaves, each twice as fine and half as strong; about 0.15..0.85 in practice.
float Fbm(vec2 p) {
  float sum = 0.0, amplitude = 0.5;
  for (int i = 0; i < 5; ++i) {
    sum += amplitude * Noise(p);
    p = p * 2.03 + vec2(17.1, 9.2);
    amplitude *= 0.5;
  }
  return sum / 0.96875;
}
