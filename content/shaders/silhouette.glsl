// A picture's shape cut from plain paper: every pixel takes the colour (vertex colour times _Color), and
// keeps only the picture's alpha. A pale silhouette shows where something is still to appear.
#include sprite-base

void main() {
  vec4 shape = texture(_MainTex, v_uv);
  vec4 tint = v_color * _Color;
  fragColor = vec4(tint.rgb, shape.a * tint.a);
}
