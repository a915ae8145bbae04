#include <gtest/gtest.h>

#include "engine/offscreen.h"

#include <map>

#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/platform/events.h"
#include "engine/platform/services.h"
#include "engine/platform/window.h"
#include "engine/render/art_assets.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_path_line.h"
#include "engine/render/render_system.h"
#include "engine/render/selectable_colour.h"
#include "engine/render/shader.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_skin.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/touch/point_path.h"
#include "engine/touch/select_by_finger.h"

namespace kavel {
namespace {

/// A headless App with a main camera and helpers that make sprites.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    Object* cam = Object::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(glm::vec3(0, 0, -10));
    cam->AddComponent<Camera>();
    texture = Texture::Create(4, 4);
    sprite = Sprite::Create(texture, {}, glm::vec2(0.5f), 4);
  }
  SpriteRenderer* Add(const char* name, const char* layer = "Default", int order = 0,
                      Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
  }
  Object* Group(const char* name, const char* layer, int order, Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    auto* g = o->AddComponent<SortingGroup>();
    g->sortingLayerName = layer;
    g->sortingOrder = order;
    return o;
  }
  std::vector<std::string> Order() {
    render::RenderSystem& r = render::Renderers();
    r.Prepare();
    std::vector<std::string> names;
    for (const Renderer* x : r.drawOrder()) names.push_back(x->Name());
    return names;
  }
  using Names = std::vector<std::string>;

  App app;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Sprite> sprite;
};

TEST_F(RenderTest, SortsByLayerThenOrderThenHierarchy) {
  Add("Front", "Foreground", -50);
  Add("HighOrder", "Default", 100);
  Add("Back", "Background", 7);
  Add("TieFirst", "Default", 3);
  Add("TieSecond", "Default", 3);
  Add("Low", "Default", -1);
  EXPECT_EQ(Order(), (Names{"Back", "Low", "TieFirst", "TieSecond", "HighOrder", "Front"}));
}

TEST_F(RenderTest, SortingGroupsSortTheirMembersAsOne) {
  Add("Before", "Default", 4);
  Object* g = Group("Group", "Default", 5);
  Add("InsideHigh", "Default", 100, g);
  Add("InsideLow", "Default", -100, g);
  // A member's own layer counts only inside its group: the group's layer places it.
  Add("InsideFront", "Foreground", -5, g);
  Add("After", "Default", 6);
  Object* back = Group("BackGroup", "Background", 0);
  Object* nested = Group("Nested", "Default", 1, back);
  Add("NestedMember", "Default", 0, nested);
  Add("BackMember", "Default", 2, back);
  EXPECT_EQ(Order(), (Names{"NestedMember", "BackMember", "Before", "InsideLow", "InsideHigh", "InsideFront",
                            "After"}));

  // A disabled group no longer holds its members together.
  g->GetComponent<SortingGroup>()->SetEnabled(false);
  EXPECT_EQ(Order(), (Names{"NestedMember", "BackMember", "InsideLow", "Before", "After", "InsideHigh",
                            "InsideFront"}));
}

TEST_F(RenderTest, UnknownLayerSortsAsDefaultWithOneWarning) {
  int warnings = log::WarningCount();
  Add("Odd", "No Such Layer", 1);
  Add("Plain", "Default", 0);
  EXPECT_EQ(Order(), (Names{"Plain", "Odd"}));
  Order();
  EXPECT_EQ(log::WarningCount(), warnings + 1);
}

TEST_F(RenderTest, ConsecutiveItemsSharingMaterialAndTextureAreOneBatch) {
  std::vector<SpriteRenderer*> all;
  for (int i = 0; i < 100; ++i) all.push_back(Add("S", "Default", i % 7));
  render::RenderSystem& r = render::Renderers();
  r.Prepare();
  EXPECT_EQ(r.stats().items, 100);
  EXPECT_EQ(r.stats().batches, 1);

  // Anything that changes state in the middle of the run cuts it: another texture, an own material
  // instance, a property block. Each odd one splits a run in two.
  struct Case {
    const char* what;
    std::function<void(SpriteRenderer&)> change;
  };
  std::vector<Case> cases = {
      {"texture", [](SpriteRenderer& s) { s.sprite = Sprite::Create(Texture::Create(2, 2)); }},
      {"material instance", [](SpriteRenderer& s) { s.material()->SetFloat("_Unused", 1); }},
      {"property block",
       [](SpriteRenderer& s) {
         MaterialPropertyBlock b;
         b.SetColor("_Color", {1, 0, 0, 1});
         s.SetPropertyBlock(b);
       }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SpriteRenderer* odd = all[i * 14 + 3];  // order 3, with others of order 3 between the odd ones
    cases[i].change(*odd);
    r.Prepare();
    EXPECT_EQ(r.stats().batches, int(3 + 2 * i)) << "after " << cases[i].what;
  }
}

// A skinned sprite rides on its bone, also in a copy of the figure (which must ride on the copy's bone),
// and falls back to its own object when the skin is disabled or the bone is gone.
TEST_F(RenderTest, SkinnedSpritesRideTheirBoneAndItsCopies) {
  Object* figure = Object::Create("Figure");
  Object* bone = Object::Create("Bone", figure);
  bone->transform().SetPosition(glm::vec2(1, 0));
  SpriteRenderer* rib = Add("Rib", "Default", 0, figure);
  rib->object().transform().SetPosition(glm::vec2(3, 0));
  auto* ribSkin = rib->object().AddComponent<SpriteSkin>();
  ribSkin->rootBone = bone;
  ribSkin->Rebind();
  auto centre = [](const SpriteRenderer* r) { return glm::vec2(r->bounds().center()); };
  auto width = [](const SpriteRenderer* r) { return r->bounds().size().x; };

  // A punch on the bone grows the rib about the bone, as a jiggle should, and moves its centre out.
  bone->transform().SetLocalScale(glm::vec3(1.5f));
  EXPECT_NEAR(width(rib), 1.5f, 1e-5);
  EXPECT_NEAR(centre(rib).x, 1 + 2 * 1.5f, 1e-5);

  Object* copy = Object::Copy(*figure);
  Object* copyBone = copy->Find("Bone");
  auto* copyRib = copy->Find("Rib")->GetComponent<SpriteRenderer>();
  ASSERT_EQ(copy->Find("Rib")->GetComponent<SpriteSkin>()->rootBone.get(), copyBone);
  copyBone->transform().SetPosition(glm::vec2(1, 5));
  EXPECT_NEAR(centre(copyRib).y, 5, 1e-5);
  EXPECT_NEAR(centre(rib).y, 0, 1e-5);  // the first figure stays on its own bone

  rib->GetComponent<SpriteSkin>()->SetEnabled(false);
  EXPECT_EQ(centre(rib), glm::vec2(3, 0));
  EXPECT_NEAR(width(rib), 1, 1e-5);
  rib->GetComponent<SpriteSkin>()->SetEnabled(true);
  EXPECT_NEAR(width(rib), 1.5f, 1e-5);
  Object::DestroyImmediate(bone);
  EXPECT_EQ(centre(rib), glm::vec2(3, 0));

  // A bone scaled to nothing cannot be bound to: a warning, and the sprite stays where it is.
  Object* flat = Object::Create("Flat");
  flat->transform().SetLocalScale(glm::vec3(0, 1, 1));
  SpriteRenderer* loose = Add("Loose");
  int warnings = log::WarningCount();
  auto* skin = loose->object().AddComponent<SpriteSkin>();
  skin->rootBone = flat;
  skin->Rebind();
  EXPECT_FALSE(skin->IsBound());
  EXPECT_GT(log::WarningCount(), warnings);
  EXPECT_EQ(centre(loose), glm::vec2(0, 0));
}

TEST_F(RenderTest, MaterialInstanceIsMadeOnceAndLeavesTheSharedOneAlone) {
  auto shared = Material::Create("sprite");
  ASSERT_TRUE(shared->shader->ok());
  EXPECT_TRUE(shared->HasProperty("_Color"));  // declared by the shader with its default
  EXPECT_EQ(shared->color(), glm::vec4(1));
  SpriteRenderer* a = Add("A");
  SpriteRenderer* b = Add("B");
  a->sharedMaterial = b->sharedMaterial = shared;

  Material* own = a->material();
  own->SetColor({0, 1, 0, 1});
  own->SetTextureOffset("_MainTex", {0.25f, 0});
  EXPECT_EQ(a->material(), own) << "the instance is made only once";
  EXPECT_EQ(a->sharedMaterial.get(), own);
  EXPECT_EQ(b->sharedMaterial, shared);
  EXPECT_EQ(shared->color(), glm::vec4(1));
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), glm::vec2(0));
  EXPECT_EQ(own->GetTextureScale("_MainTex"), glm::vec2(1));
  EXPECT_EQ(own->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));

  // A property block overrides for one renderer without touching either material.
  MaterialPropertyBlock block;
  b->GetPropertyBlock(block);
  EXPECT_TRUE(block.isEmpty());
  block.SetFloat("_FillAmount", 0.5f);
  b->SetPropertyBlock(block);
  EXPECT_FALSE(shared->HasProperty("_FillAmount"));
  MaterialPropertyBlock back;
  b->GetPropertyBlock(back);
  EXPECT_EQ(back.GetFloat("_FillAmount"), 0.5f);

  // Without a shared material, the instance copies the default one, and the default stays as it was.
  SpriteRenderer* c = Add("C");
  c->material()->SetColor({0, 0, 1, 1});
  EXPECT_EQ(render::DefaultMaterial()->color(), glm::vec4(1));
}

TEST_F(RenderTest, MissingShaderIsOneErrorNamingItsFile) {
  std::vector<std::string> lines;
  auto sink = log::AddSink([&](log::Level l, std::string_view t) { lines.emplace_back(t); }, false);
  auto m = Material::Create("no_such_shader");
  EXPECT_FALSE(m->shader->ok());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("shaders/no_such_shader.glsl"), std::string::npos) << lines[0];
  Material::Create("no_such_shader");
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RenderTest, CameraConversionsRoundTrip) {
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  cam->transform().SetPosition(glm::vec3(2, 1, -10));
  // The centre of the view is the centre of the screen; the top edge is orthographicSize above it.
  EXPECT_NEAR(cam->WorldToScreenPoint({2, 1, 0}).x, 640, 1e-3);
  EXPECT_NEAR(cam->WorldToScreenPoint({2, 6, 0}).y, 720, 1e-3);
  EXPECT_NEAR(cam->WorldToScreenPoint({2, 1, 0}).z, 10, 1e-4);
  EXPECT_NEAR(cam->WorldToViewportPoint({2 + 5 * 16.f / 9, 1, 0}).x, 1, 1e-5);

  struct Case {
    bool orthographic;
    glm::vec4 rect;
    glm::vec3 world;
  };
  for (const Case& c : std::vector<Case>{{true, {0, 0, 1, 1}, {3, -2, 0}},
                                         {true, {0.5f, 0, 0.5f, 1}, {-4, 3.5f, 5}},
                                         {false, {0, 0, 1, 1}, {1.5f, 2.5f, 4}},
                                         {false, {0.25f, 0.25f, 0.5f, 0.5f}, {-3, -1, 20}}}) {
    cam->orthographic = c.orthographic;
    cam->rect = c.rect;
    glm::vec3 screen = cam->WorldToScreenPoint(c.world);
    glm::vec3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, c.world), 0, 1e-3) << c.orthographic << " " << c.world.x;
    glm::vec3 viaViewport = cam->ViewportToWorldPoint(cam->ScreenToViewportPoint(screen));
    EXPECT_NEAR(glm::distance(viaViewport, c.world), 0, 1e-3);
    // The ray through that screen point passes through the world point.
    Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
    glm::vec3 toPoint = c.world - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0, 1e-3);
    // The touch system's hook finds the point on its plane.
    auto hit = camera::ScreenToWorld(glm::vec2(screen), c.world.z);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(glm::distance(*hit, c.world), 0, 1e-3);
  }
}

TEST_F(RenderTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
  Camera* tagged = Camera::Main();
  Object* other = Object::Create("Other");
  Camera* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  second->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_FALSE(camera::ScreenToWorld({10, 10}));
}

/// Draws through Mesa's offscreen driver and reads the picture back.
class RenderOffscreenTest : public OffscreenTest {
 protected:
  static glm::ivec4 At(const render::Image& im, int x, int y) {
    const uint8_t* p = &im.pixels[(size_t(y) * im.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(RenderOffscreenTest, SpritesAppearWhereTheyStandInOneDrawCall) {
  Object* camObj = Object::Create("Camera");
  camObj->transform().SetPosition(glm::vec3(0, 0, -10));
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 4.5f;  // 90 pixels over 9 units: 10 pixels a unit
  cam->backgroundColor = {0, 0, 1, 1};
  auto white = Texture::Create(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) white->SetPixel(x, y, glm::vec4(1));
  auto sprite = Sprite::Create(white, {}, glm::vec2(0.5f), 10);  // one unit square
  auto put = [&](const char* name, glm::vec2 at, Color color, int order) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->sortingOrder = order;
    return r;
  };
  put("Red", {-3, 2}, {1, 0, 0, 1}, 0);
  put("GreenOnTop", {-2.5f, 2}, {0, 1, 0, 1}, 1);  // overlaps Red's right half
  put("HalfWhite", {3, -2}, {1, 1, 1, 0.5f}, 0);

  app->Frame(1.0 / 60);
  render::Image im = render::Renderers().ReadPixels();
  ASSERT_EQ(im.width, 160);
  EXPECT_EQ(render::Renderers().stats().drawCalls, 1);
  // World (x, y) is pixel (80 + 10x, 45 + 10y), counted from the bottom left.
  EXPECT_EQ(At(im, 80 - 34, 45 + 20), glm::ivec4(255, 0, 0, 255));  // Red's left edge, uncovered
  EXPECT_EQ(At(im, 80 - 28, 45 + 20), glm::ivec4(0, 255, 0, 255));  // Green drawn over Red
  EXPECT_EQ(At(im, 80, 45), glm::ivec4(0, 0, 255, 255));            // background
  glm::ivec4 half = At(im, 80 + 30, 45 - 20);                       // straight alpha over blue
  EXPECT_NEAR(half.x, 128, 2);
  EXPECT_NEAR(half.z, 255, 2);

  // Screen-space meshes draw over the world in pixels.
  Object* overlay = Object::Create("Overlay");
  auto* mesh = overlay->AddComponent<MeshRenderer>();
  mesh->drawInScreenSpace = true;
  Color yellow{1, 1, 0, 1};
  mesh->SetMesh({{{0, 0, 0}, {0, 0}, yellow}, {{20, 0, 0}, {1, 0}, yellow}, {{0, 20, 0}, {0, 1}, yellow}},
                {});
  app->Frame(1.0 / 60);
  im = render::Renderers().ReadPixels();
  EXPECT_EQ(At(im, 3, 3), glm::ivec4(255, 255, 0, 255));
  EXPECT_EQ(render::Renderers().stats().drawCalls, 2);
}

// Two pictures packed side by side in one texture, drawn with a shader that shows where in its picture a
// pixel lies: each is handed its own rectangle, so both read 0 at their left edge and 1 at their right,
// and a line renderer, which has no rectangle, keeps the default.
TEST_F(RenderOffscreenTest, ShadersAskingForTheSpriteRectGetEachSpritesOwn) {
  Object* camObj = Object::Create("Camera");
  camObj->transform().SetPosition(glm::vec3(0, 0, -10));
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 4.5f;  // 10 pixels a unit
  cam->backgroundColor = {0, 0, 0, 1};
  auto sheet = Texture::Create(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) sheet->SetPixel(x, y, glm::vec4(1));
  auto shader =
      render::Shader::FromSource("where",
                                 "#include sprite-base\n#property _SpriteRect vector 0 0 1 1\n"
                                 "uniform vec4 _SpriteRect;\n"
                                 "void main() { vec2 p = (v_uv - _SpriteRect.xy) / "
                                 "(_SpriteRect.zw - _SpriteRect.xy); fragColor = vec4(p, 0, 1); }\n",
                                 "shaders/where.glsl");
  auto material = std::make_shared<Material>(shader);
  auto put = [&](const char* name, glm::vec4 rect, glm::vec2 at) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(sheet, rect, glm::vec2(0.5f), 0.8f);  // 4 pixels: 5 units square
    r->sharedMaterial = material;
  };
  put("Left", {0, 0, 4, 4}, {-4, 0});
  put("Right", {4, 0, 4, 4}, {3, 0});
  Object* line = Object::Create("Line");
  auto* lr = line->AddComponent<LineRenderer>();
  lr->positions = {{-5, -3.5f, 0}, {5, -3.5f, 0}};
  lr->startWidth = lr->endWidth = 1;
  lr->sharedMaterial = material;
  app->Frame(1.0 / 60);
  render::Image im = render::Renderers().ReadPixels();
  ASSERT_EQ(im.width, 160);
  // World (x, y) is pixel (80 + 10x, 45 + 10y). Each picture spans 5 units about its centre.
  for (float centre : {-4.f, 3.f}) {
    EXPECT_NEAR(At(im, 80 + int(10 * (centre - 2.25f)), 45).x, 0.05 * 255, 8) << centre;
    EXPECT_NEAR(At(im, 80 + int(10 * (centre + 2.25f)), 45).x, 0.95 * 255, 8) << centre;
  }
  EXPECT_NEAR(At(im, 80 + 40, 45 - 35).x, 0.9 * 255, 8);  // along the line, its own 0..1
}

TEST_F(RenderOffscreenTest, WrittenBlocksReachTheGpuAndUnreadablePixelsAreReadBack) {
  auto tex = Texture::Create(16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, {0, 0, 1, 1});
  tex->Apply();
  ASSERT_NE(tex->GlName(), 0u);
  std::vector<glm::vec4> red(4 * 3, glm::vec4(1, 0, 0, 1));
  ASSERT_TRUE(tex->SetPixels(5, 6, 4, 3, red));
  tex->Apply();  // only the block goes up
  auto gpu = tex->ReadFromGpu({0, 0, 16, 12});
  ASSERT_TRUE(gpu);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
      EXPECT_EQ(At(*gpu, x, y), inside ? glm::ivec4(255, 0, 0, 255) : glm::ivec4(0, 0, 255, 255))
          << x << "," << y;
    }
  // A texture that kept no pixels after its upload is read back from the GPU for a copy.
  render::Image image;
  image.width = 4, image.height = 4;
  image.pixels.assign(64, 0);
  for (int i = 0; i < 16; ++i)
    image.pixels[size_t(i * 4)] = uint8_t(i * 10), image.pixels[size_t(i * 4 + 3)] = 255;
  auto gone = Texture::FromImage(image, false);
  gone->Upload();
  ASSERT_TRUE(gone->pixels().empty());
  auto copy = gone->CopyRegion({1, 2, 2, 2});
  ASSERT_TRUE(copy);
  EXPECT_NEAR(copy->GetPixel(0, 0).x, (2 * 4 + 1) * 10 / 255.f, 1e-3);
  EXPECT_NEAR(copy->GetPixel(1, 1).x, (3 * 4 + 2) * 10 / 255.f, 1e-3);
}

TEST_F(RenderOffscreenTest, BrokenShaderIsAnErrorNamingTheFileAndDrawsNothing) {
  Object* camObj = Object::Create("Camera");
  camObj->transform().SetPosition(glm::vec3(0, 0, -10));
  camObj->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
  auto shader = render::Shader::FromSource("broken",
                                           "#vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
                                           "#fragment\nout vec4 c;\nvoid main() { c = nonsense; }\n",
                                           "shaders/broken.glsl");
  auto material = std::make_shared<Material>(shader);
  Object* o = Object::Create("Bad");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(Texture::Create(8, 8));
  r->sharedMaterial = material;

  std::vector<std::string> errors;
  auto sink = log::AddSink(
      [&](log::Level l, std::string_view t) {
        if (l == log::Level::Error) errors.emplace_back(t);
      },
      false);
  app->Frame(1.0 / 60);
  app->Frame(1.0 / 60);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("shaders/broken.glsl"), std::string::npos);
  EXPECT_NE(errors[0].find("fragment"), std::string::npos);
  EXPECT_FALSE(shader->ok());
  EXPECT_EQ(render::Renderers().stats().drawCalls, 0);
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {

TEST(PathLines, ALineFollowsItsPathAndASpriteItsSelection) {
  App app;
  Object* o = Object::Create("Segment");
  o->transform().SetPosition(glm::vec3(10, 0, 0));
  auto* path = o->AddComponent<PointPath>();
  path->points = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}};
  auto* line = o->AddComponent<LineRenderer>();
  o->AddComponent<PointPathLine>();
  app.Frame(0.02);
  ASSERT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), glm::vec3(14, 0, 0));  // world points, the object's place applied
  path->smoothing = 4;
  path->useWorldSpace = true;
  app.Frame(0.02);
  ASSERT_EQ(line->positionCount(), 9);
  EXPECT_EQ(line->GetPosition(8), glm::vec3(4, 2, 0));
  line->useWorldSpace = false;  // a line in its object's space takes the same points there
  path->points.back() = {4, 3, 0};
  app.Frame(0.02);
  EXPECT_EQ(line->GetPosition(8), glm::vec3(-6, 3, 0));

  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* selectable = o->AddComponent<Selectable>();
  auto* tint = o->AddComponent<SelectableRendererColour>();
  tint->selectedColour = {1, 0.9f, 0.2f, 1};
  tint->defaultColour = {0.5f, 0.5f, 0.5f, 1};
  tint->ApplyColour();
  EXPECT_EQ(sprite->color, tint->defaultColour);
  Finger f;
  f.index = 3;
  selectable->SelectBy(f);
  EXPECT_EQ(sprite->color, tint->selectedColour);
  selectable->Deselect();
  EXPECT_EQ(sprite->color, tint->defaultColour);
}

TEST(TextureBlocks, ABlockIsReadAndWrittenWholeOrNotAtAll) {
  auto tex = Texture::Create(8, 6);
  const glm::vec4 red(1, 0, 0, 1), clear(0);
  std::vector<glm::vec4> block(3 * 2, red);
  ASSERT_TRUE(tex->SetPixels(2, 1, 3, 2, block));
  std::vector<glm::vec4> back;
  ASSERT_TRUE(tex->GetPixels(1, 0, 5, 4, back));
  ASSERT_EQ(back.size(), 20u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      bool inside = x + 1 >= 2 && x + 1 < 5 && y >= 1 && y < 3;  // rows run from the bottom
      EXPECT_EQ(back[size_t(y * 5 + x)], inside ? red : clear) << x << "," << y;
    }
  struct Case {
    const char* name;
    int x, y, w, h;
    size_t count;
  } refused[] = {
      {"off the right", 6, 0, 3, 1, 3},
      {"off the top", 0, 5, 1, 2, 2},
      {"left of it", -1, 0, 2, 1, 2},
      {"the wrong count", 0, 0, 2, 2, 3},
  };
  for (const Case& c : refused) {
    std::vector<glm::vec4> blue(c.count, glm::vec4(0, 0, 1, 1));
    EXPECT_FALSE(tex->SetPixels(c.x, c.y, c.w, c.h, blue)) << c.name;
    if (c.count == size_t(c.w * c.h)) {
      EXPECT_FALSE(tex->GetPixels(c.x, c.y, c.w, c.h, back)) << c.name;
    }
  }
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_NE(tex->GetPixel(x, y), glm::vec4(0, 0, 1, 1)) << "written at " << x;
  // A copy of a rectangle keeps its pixels, and is readable and point filtered.
  auto copy = tex->CopyRegion({2, 1, 3, 2});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->width(), 3);
  EXPECT_TRUE(copy->readable());
  EXPECT_EQ(copy->filter, render::FilterMode::Point);
  EXPECT_EQ(copy->GetPixel(2, 1), red);
}

TEST(RenderLoopTest, HeadlessLoopRunsFramesWithoutGraphicsAndStopsOnQuit) {
  platform::WindowOptions o;
  o.video = platform::Video::Headless;
  o.size = {800, 600};
  std::string error;
  auto window = platform::Window::Open(o, error);
  ASSERT_TRUE(window);
  App app;
  EXPECT_FALSE(platform::HasGraphics());
  platform::LoopOptions loop;
  loop.fixedDelta = 0.02;
  loop.maxFrames = 5;
  int seen = 0;
  loop.beforeFrame = [&] {
    seen += int(platform::Events().pointers.size());  // the last frame's leftovers were dropped
    platform::Events().pointers.push_back({});
  };
  EXPECT_EQ(platform::RunFrames(app, *window, loop), 5);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(platform::ScreenSize(), glm::ivec2(800, 600));
  EXPECT_NEAR(app.clock().time, 0.1, 1e-6);

  loop.maxFrames = 0;
  loop.beforeFrame = [&] {
    if (app.clock().frameCount == 7) platform::Quit();
  };
  EXPECT_EQ(platform::RunFrames(app, *window, loop), 3);
}

TEST(RenderLoopTest, OnlyWebAndMailAddressesOpen) {
  EXPECT_TRUE(platform::IsOpenableUrl("https://example.org/a?b=c"));
  EXPECT_TRUE(platform::IsOpenableUrl("mailto:someone@example.org"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a.org/ b",
                          "https://a.org/$(rm)'", "http://", "https://a.org/\n"})
    EXPECT_FALSE(platform::IsOpenableUrl(bad)) << bad;
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {
// The bake's sheets load as sprites: rectangles flipped to bottom-left origin, pivots as fractions.
TEST(RenderArt, SpritesLoadFromBakedSheets) {
  App app;
  auto wing = Assets::Get().Load<render::Sprite>("art/robin/wing");
  auto tuft = Assets::Get().Load<render::Sprite>("art/meadow/grass_tuft");
  ASSERT_TRUE(wing);
  ASSERT_TRUE(tuft);
  auto sheet = Assets::Get().Load<render::SpriteSheet>("art/robin");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(wing->texture, sheet->texture);  // one texture for the whole atlas
  EXPECT_EQ(wing->name, "wing");
  EXPECT_GT(wing->pivot.x, 0.5f);          // the wing turns about its shoulder, at the right
  EXPECT_GT(sheet->texture->height(), 0);  // the picture was decoded, not just its sidecar
  EXPECT_GE(wing->rect.y, 0.f);
  EXPECT_LE(wing->rect.y + wing->rect.w, sheet->texture->height() + 0.5f);
  EXPECT_FLOAT_EQ(wing->pixelsPerUnit, render::kSvgUnitsPerWorldUnit);
  EXPECT_FALSE(Assets::Get().Load<render::Sprite>("art/robin/beak"));
}

// A sprite of an atlas loads in the background as it does at once: the key names a sprite in a sheet's
// file, which is what is looked for.
TEST(RenderArt, AtlasSpritesLoadInTheBackground) {
  App app;
  std::vector<std::string> errors;
  Assets::Get().SetErrorSink([&](const std::string& e) { errors.push_back(e); });
  std::shared_ptr<render::Sprite> wing;
  Assets::Get().LoadAsync<render::Sprite>("art/robin/wing", nullptr,
                                          [&](std::shared_ptr<render::Sprite> s) { wing = std::move(s); });
  Assets::Get().WaitAll();
  app.Frame(0.02);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_TRUE(wing);
  EXPECT_EQ(wing->name, "wing");
  Assets::Get().SetErrorSink(nullptr);
}
}  // namespace
}  // namespace kavel
