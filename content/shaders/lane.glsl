// A lane that words and notes travel along, for a line renderer: a strip of paper, soft at its edges,
// with marks that flow from the line's first point to its last so that a child sees which way things
// come. _Color1 is the lane's light: its colour covers the strip by its alpha (0 shows the lane's own
// colour) and spills past the edges as a glow, so a lit lane can be told from the others at a glance.
// A game lights a lane by running _Color1 through a gradient as a word draws near.
#include sprite-base
#property _Color1 color 1 1 1 0
#property _Marks float 6
#property _FlowSpeed float 0.5
#property _MarkAmount float 0.45
#property _Edge float 0.22

uniform vec4 _Color1;
uniform float _Marks;       // marks along the whole lane, 0 for none
uniform float _FlowSpeed;   // marks per second passing a point; below 0 they flow back
uniform float _MarkAmount;  // 0..1, how much lighter a mark is than the paper
uniform float _Edge;        // 0..0.5, the fraction of the half-width given to the soft edge and the glow
uniform float u_time;

void main() {
  vec4 base = SpriteBase();
  float across = abs(v_uv.y * 2.0 - 1.0);  // 0 on the middle of the lane, 1 at its edges
  float edge = clamp(_Edge, 0.01, 0.5);
  float strip = 1.0 - smoothstep(1.0 - 2.0 * edge, 1.0 - edge, across);
  float glow = (1.0 - smoothstep(1.0 - edge, 1.0, across)) * _Color1.a;

  // Chevrons whose tips lead: at the middle the mark lies furthest along.
  float phase = fract(v_uv.x * _Marks + across * 0.35 - u_time * _FlowSpeed);
  float mark = smoothstep(0.0, 0.05, phase) * (1.0 - smoothstep(0.16, 0.24, phase));
  mark *= (1.0 - smoothstep(0.55, 0.75, across)) * step(0.001, _Marks);

  vec3 paper = mix(base.rgb, _Color1.rgb, _Color1.a * 0.8);
  paper = mix(paper, vec3(1.0), mark * clamp(_MarkAmount, 0.0, 1.0));
  vec3 rgb = mix(_Color1.rgb, paper, strip);
  fragColor = vec4(rgb, base.a * max(strip, glow * 0.7));
}
