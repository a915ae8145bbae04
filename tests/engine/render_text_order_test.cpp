/*
 * Draws a text label on one sorting layer and a white sprite on a lower one, then counts the
 * pixels with little red in the finished picture, first unlit and then with a global light limited
 * to the sprite's layer.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/offscreen.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/text/text_mesh.h"

namespace kavel {
namespace {

class RenderTextOrderOffscreenTest : public OffscreenTest {};

TEST_F(RenderTextOrderOffscreenTest, WorldTextOnAHigherLayerDrawsOverSpritesBelow) {
  Object* camObj = Object::Create("Camera");
  camObj->transform().SetPosition(glm::vec3(0, 0, -10));
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 4.5f;
  cam->backgroundColor = {0, 0, 1, 1};
  auto white = Texture::Create(10, 10);
  // A new texture starts fully transparent, so each pixel is written to make it opaque white.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) white->SetPixel(x, y, glm::vec4(1));
  Object* stone = Object::Create("Stone");
  auto* r = stone->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(white, {}, glm::vec2(0.5f), 1);  // ten units square: the whole view
  r->sortingLayerName = "Background";
  // Order ranks only within a layer, so this 6 is never weighed against the label's order.
  r->sortingOrder = 6;
  Object* label = Object::Create("Label");
  auto* t = label->AddComponent<text::TextMesh>();
  t->text = "MMMMMMMM";
  t->fontSize = 3;
  t->color = {0, 0, 0, 1};
  t->sortingLayer = "Overlay";
  auto darkPixels = [&] {
    app->Frame(1.0 / 60);
    app->Frame(1.0 / 60);
    render::Image im = render::Renderers().ReadPixels();
    int dark = 0;
    // Only the red byte, the first of a pixel's four, is tested: in a picture 160 wide, pixel (2,
    // 1) starts at byte (160 + 2) * 4 = 648.
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) dark += im.pixels[(size_t(y) * im.width + x) * 4] < 100;
    return dark;
  };
  EXPECT_GT(darkPixels(), 200) << "the text shows over the white stone";
  // The same with the stone's layer lit.
  auto* light = Object::Create("Daylight")->AddComponent<Light2D>();
  light->kind = LightKind::Global;
  // The label's layer is left out, so the light is assigned to the stone's layer alone.
  light->sortingLayers = {"Background"};
  EXPECT_GT(darkPixels(), 200) << "the text shows over the lit stone";
}

}  // namespace
}  // namespace kavel
