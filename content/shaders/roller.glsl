// A roller's face that rolls: the picture slides across its own height by _Offset (one whole picture per
// unit, wrapping round inside the sprite's rectangle of its sheet), and is shaded darker towards both
// edges so that it reads as round. Its outline stays put: the alpha is read where the picture lies. The
// picture should tile from its top edge to its bottom.
#include sprite-base
#property _SpriteRect vector 0 0 1 1
#property _Offset float 0
#property _Shade float 0.45

uniform vec4 _SpriteRect;  // the picture's part of its texture: u0, v0, u1, v1
uniform float _Offset;     // pictures rolled; any value
uniform float _Shade;      // 0..1, how dark the edges are

void main() {
  vec2 size = max(_SpriteRect.zw - _SpriteRect.xy, vec2(1e-6));
  vec2 p = clamp((v_uv - _SpriteRect.xy) / size, 0.0, 1.0);  // 0..1 across the picture
  vec2 rolled = _SpriteRect.xy + vec2(p.x, fract(p.y + _Offset)) * size;
  vec3 rgb = texture(_MainTex, rolled).rgb * v_color.rgb * _Color.rgb;
  float round = sin(3.14159265 * p.y);
  rgb *= mix(1.0 - clamp(_Shade, 0.0, 1.0), 1.0, round);
  fragColor = vec4(rgb, texture(_MainTex, v_uv).a * v_color.a * _Color.a);
}
