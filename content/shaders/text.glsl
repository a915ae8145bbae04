// Text from the glyph atlas: a distance field in the red channel, 0.5 on the outline. Coverage ramps over
// about one screen pixel around the outline at any size, so letters stay sharp however far they are scaled.
#property _Color color 1 1 1 1
#property _MainTex texture white
#property _SdfSpread float 8
#blend alpha

#vertex
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}

#fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _SdfSpread;  // atlas pixels from the outline to a sample of 0 or 1
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
  float d = texture(_MainTex, v_uv).r;
  // The ramp's width comes from how many atlas pixels one screen pixel spans, read off the uvs rather
  // than off the sample: the sample's own derivative vanishes where the field is flat, and that would
  // leave hard, flickering edges.
  vec2 texels = fwidth(v_uv) * vec2(textureSize(_MainTex, 0));
  float atlasPixelsPerScreenPixel = max(0.5 * (texels.x + texels.y), 1.0 / 64.0);
  float w = 0.5 * atlasPixelsPerScreenPixel / (2.0 * _SdfSpread);
  float coverage = smoothstep(0.5 - w, 0.5 + w, d);
  vec4 c = v_color * _Color;
  fragColor = vec4(c.rgb, c.a * coverage);
}
