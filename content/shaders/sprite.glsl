// Sprites, lines and meshes: the picture times the vertex colour times _Color, with straight alpha.
#include sprite-base

void main() { fragColor = SpriteBase(); }
