#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/offscreen.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {

Light2D* AddLight(const char* name, LightKind kind, glm::vec2 at, Color color, float intensity = 1) {
  Object* o = Object::Create(name);
  o->transform().SetPosition(at);
  auto* l = o->AddComponent<Light2D>();
  l->kind = kind;
  l->color = color;
  l->intensity = intensity;
  return l;
}

TEST(LightTest, WhatReachesAPointAddsUpByKindRadiusFalloffAndCone) {
  App app;
  // Nothing enabled: every layer draws as it is.
  EXPECT_EQ(render::LightAt("Default", {0, 0}), glm::vec3(1));
  Light2D* ambient = AddLight("Ambient", LightKind::Global, {50, 50}, {0.2f, 0.3f, 0.5f, 1}, 0.5f);
  Light2D* lamp = AddLight("Lamp", LightKind::Point, {0, 0}, {1, 0.5f, 0, 1}, 2);
  lamp->innerRadius = 1;
  lamp->outerRadius = 3;
  lamp->falloff = 2;
  const glm::vec3 sky(0.1f, 0.15f, 0.25f);
  struct Case {
    glm::vec2 at;
    float reach;  ///< of the lamp
  } cases[] = {{{0, 0}, 1}, {{0.9f, 0}, 1}, {{2, 0}, 0.25f}, {{0, -2.5f}, 0.0625f}, {{3, 0}, 0}, {{9, 9}, 0}};
  for (const Case& c : cases) {
    glm::vec3 got = render::LightAt("Default", c.at);
    glm::vec3 want = sky + glm::vec3(2, 1, 0) * c.reach;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << c.at.x << ", " << c.at.y;
  }

  // Alpha scales a light as intensity does.
  lamp->color.w = 0.5f;
  EXPECT_NEAR(render::LightAt("Default", {0, 0}).x, sky.x + 1, 1e-5);
  lamp->SetEnabled(false);

  // A spot shines along its up axis: turned to face +x, only the points ahead of it are lit.
  Light2D* spot = AddLight("Spot", LightKind::Spot, {0, 0}, {1, 1, 1, 1});
  spot->transform().SetEulerAngles({0, 0, -90});
  spot->outerRadius = 10;
  spot->innerAngle = 40;
  spot->outerAngle = 60;
  EXPECT_NEAR(render::LightAt("Default", {5, 0}).x, sky.x + 0.5f, 1e-4);  // on the axis
  EXPECT_NEAR(render::LightAt("Default", {-5, 0}).x, sky.x, 1e-5);        // behind
  EXPECT_NEAR(render::LightAt("Default", {5, 5}).x, sky.x, 1e-5);         // 45 degrees off: outside
  float edge = render::LightAt("Default", {5, 5 * std::tan(glm::radians(25.f))}).x - sky.x;
  EXPECT_GT(edge, 0.05f);  // between the inner and the outer half-angle: fading
  EXPECT_LT(edge, 0.45f);

  // Layers: a light names the layers it reaches; the others stay unlit.
  spot->SetEnabled(false);
  ambient->sortingLayers = {"Background"};
  lamp->SetEnabled(true);
  lamp->sortingLayers = {"Background", "Foreground"};
  EXPECT_EQ(render::LightAt("Default", {0, 0}), glm::vec3(1));
  EXPECT_NEAR(render::LightAt("Foreground", {9, 9}).x, 0, 1e-6);  // lit, but by nothing here: dark
  EXPECT_NEAR(render::LightAt("Background", {9, 9}).x, sky.x, 1e-6);

  // A destroyed light leaves no trace.
  Object::DestroyImmediate(&lamp->object());
  EXPECT_EQ(render::LightAt("Foreground", {0, 0}), glm::vec3(1));
}

TEST(LightTest, LitLayersCutBatchesAndNoLightLeavesEverythingUnlit) {
  App app;
  Object::Create("Camera")->AddComponent<Camera>();
  auto sprite = Sprite::Create(Texture::Create(2, 2));
  for (const char* layer : {"Background", "Background", "Default", "Default"}) {
    auto* r = Object::Create("S")->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayerName = layer;
  }
  render::RenderSystem& rs = render::Renderers();
  rs.Prepare();
  EXPECT_EQ(rs.stats().batches, 1);
  EXPECT_EQ(rs.stats().lights, 0);
  EXPECT_EQ(rs.stats().litItems, 0);

  Light2D* sun = AddLight("Sun", LightKind::Global, {0, 0}, {1, 1, 1, 1});
  sun->sortingLayers = {"Background"};
  rs.Prepare();
  EXPECT_EQ(rs.stats().lights, 1);
  EXPECT_EQ(rs.stats().litItems, 2);
  EXPECT_EQ(rs.stats().batches, 2);  // the lit layer and the unlit one cannot share a draw

  sun->sortingLayers.clear();  // every layer: still a batch each, as each draws with its own layer's lights
  rs.Prepare();
  EXPECT_EQ(rs.stats().litItems, 4);
  EXPECT_EQ(rs.stats().batches, 2);

  sun->object().SetActive(false);
  rs.Prepare();
  EXPECT_EQ(rs.stats().litItems, 0);
  EXPECT_EQ(rs.stats().batches, 1);
}

/// Lit sprites on the GPU, read back.
class LightOffscreenTest : public OffscreenTest {
 protected:
  static glm::vec3 At(const render::Image& im, int x, int y) {
    const uint8_t* p = &im.pixels[(size_t(y) * im.width + x) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.f;
  }
};

TEST_F(LightOffscreenTest, SpritesOnLitLayersShowTheLightThatReachesThem) {
  Object* camObj = Object::Create("Camera");
  camObj->transform().SetPosition(glm::vec3(0, 0, -10));
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 4.5f;  // 10 pixels a unit: world (x, y) is pixel (80 + 10x, 45 + 10y)
  cam->backgroundColor = {0, 0, 0, 1};
  auto white = Texture::Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) white->SetPixel(x, y, glm::vec4(1));
  // One sprite 14 by 8 units wide on Default, and a square on Foreground that no light names.
  auto wide = Sprite::Create(white, {}, glm::vec2(0.5f), 4.f / 14.f);
  auto* ground = Object::Create("Ground")->AddComponent<SpriteRenderer>();
  ground->sprite = wide;
  ground->object().transform().SetLocalScale({1, 8.f / 14.f, 1});
  auto* strip = Object::Create("Strip")->AddComponent<SpriteRenderer>();
  strip->sprite = Sprite::Create(white, {}, glm::vec2(0.5f), 4);
  strip->sortingLayerName = "Foreground";
  // It draws with a shader that takes lights, after the lit batch: it must not keep that batch's lights.
  strip->sharedMaterial = Material::Create("sprite-lit");
  strip->object().transform().SetPosition(glm::vec2(6, 3));

  app->Frame(1.0 / 60);
  render::Image unlit = render::Renderers().ReadPixels();
  EXPECT_EQ(At(unlit, 80 - 40, 45), glm::vec3(1));

  Light2D* night = AddLight("Night", LightKind::Global, {0, 0}, {0.2f, 0.3f, 0.6f, 1});
  night->sortingLayers = {"Default"};
  Light2D* fire = AddLight("Fire", LightKind::Point, {-4, 0}, {1, 0.6f, 0.2f, 1}, 1.5f);
  fire->outerRadius = 3;
  fire->sortingLayers = {"Default"};
  app->Frame(1.0 / 60);
  render::Image lit = render::Renderers().ReadPixels();
  EXPECT_GT(render::Renderers().stats().drawCalls, 1);
  // The shader agrees with the sum the engine computes, across the lamp's pool and outside it.
  for (glm::ivec2 px : {glm::ivec2(40, 45), glm::ivec2(50, 50), glm::ivec2(60, 35), glm::ivec2(110, 65)}) {
    glm::vec2 w = (glm::vec2(px) + 0.5f - glm::vec2(80, 45)) / 10.f;  // the pixel's centre in the world
    glm::vec3 want = glm::min(render::LightAt("Default", w), glm::vec3(1));
    glm::vec3 got = At(lit, px.x, px.y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 0.02) << w.x << ", " << w.y << " channel " << k;
  }
  // Warm at the fire, cool away from it; the strip on its own layer stays white.
  glm::vec3 atFire = At(lit, 80 - 40, 45), away = At(lit, 80 + 30, 45 + 20);
  EXPECT_GT(atFire.x, atFire.z);
  EXPECT_LT(away.x, away.z);
  EXPECT_EQ(At(lit, 80 + 60, 45 + 30), glm::vec3(1));
}

}  // namespace
}  // namespace kavel
