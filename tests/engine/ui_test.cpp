/*
 * Exercises the canvas UI end to end: layout and scaling, image meshes, raycasts, pointer events,
 * button states, erasing and text. Most tests share a fixture whose 1920 x 1080 screen matches the
 * canvas's reference size, so one canvas unit is one screen pixel and an element's position can
 * double as a pointer position. Tests set component fields, let app.Frame or RebuildLayout carry
 * them into rectangles, tints and draws, then read the results back. Pointer input goes either
 * straight to the event system, taking effect at once, or through the platform's queue, to be
 * picked up by the next frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/events.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/app.h"
#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/image_eraser.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kavel::ui {
namespace {

using platform::PointerEvent;
using platform::PointerPhase;

// GoogleTest builds a new fixture for each test, and the App member is constructed before SetUp
// runs, so the objects made there already have an app. The pointers below are plain handles; the
// fixture deletes nothing through them.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1920, 1080});
    canvasObject = Object::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    // A match of 1 lets the height alone decide the scale: 1080 / 1080 = 1.
    scaler->matchWidthOrHeight = 1;
  }
  /// An element with an image, centred at a canvas position (canvas units from the bottom-left).
  Image* AddImage(const char* name, Object* parent, glm::vec2 centre, glm::vec2 size) {
    Object* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors on the parent's bottom-left corner, sizeDelta is the whole size and
    // anchoredPosition counts from that corner. Under another element the position is therefore
    // relative to that parent, not to the canvas.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return o->AddComponent<Image>();
  }
  // Bypasses the platform queue, so the effect can be checked without a frame. The result tells
  // whether the UI took the event; the id keeps fingers apart when a test has more than one down.
  bool Pointer(PointerPhase phase, glm::vec2 at, int id = 1) {
    return EventSystem::Current().ProcessPointer({id, phase, at, false});
  }
  App app;
  Object* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
};

// Compares one stroke at two frame rates. At 30 fps it has 6 moves about 73 pixels apart, wider
// than the 40 pixel brush, so wiping only at the reported points would leave gaps; at 120 fps it
// has 24 moves about 18 pixels apart.
TEST_F(UiTest, AnEraserWipesAGaplessStrokeAtAnyFrameRate) {
  // A dust sprite of 200 x 100 opaque pixels, drawn 400 x 200 canvas units (a screen pixel each).
  auto dust = Texture::Create(200, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) dust->SetPixel(x, y, {0.8f, 0.8f, 0.7f, 1});
  auto sprite = render::Sprite::Create(dust);
  SetSpriteResolver([&](std::string_view key) { return key == "dust" ? sprite : nullptr; });
  std::vector<int> cleared;
  for (int fps : {30, 120}) {
    Image* image = AddImage("Dust", canvasObject, {600, 500}, {400, 200});
    image->sprite = "dust";
    auto* eraser = image->object().AddComponent<ImageEraser>();
    eraser->brushRadius = 20.f / 1080;  // 20 screen pixels: 10 texels
    int starts = 0;
    eraser->onStart.AddListener(eraser, [&] { ++starts; });
    // One frame before any input gives the eraser its chance to set up the copy that is checked
    // next.
    app.Frame(1.0 / fps);
    // An ASSERT, because the checks after the strokes dereference this pointer.
    ASSERT_TRUE(image->overrideSprite);  // it draws its own copy; the sprite is untouched
    // One quick stroke across the middle, left to right in a fifth of a second.
    auto push = [](PointerPhase phase, glm::vec2 at) {
      // Queued rather than sent directly: one event per app.Frame is what makes the spacing of the
      // moves depend on the frame rate.
      platform::Events().pointers.push_back({2, phase, at, false});
    };
    // The image spans x 400 to 800 and y 400 to 600, so the finger goes down 4 pixels inside its
    // left edge. The stroke ends at 820, past the right edge, so that the last columns are wiped
    // too.
    push(PointerPhase::Down, {404, 500});
    app.Frame(1.0 / fps);
    int n = fps / 5;
    for (int i = 1; i <= n; ++i) {
      push(PointerPhase::Move, {380 + 440.f * float(i) / float(n), 500});
      app.Frame(1.0 / fps);
    }
    push(PointerPhase::Up, {820, 500});
    app.Frame(1.0 / fps);
    // A finger that went down away from it (carrying something else) passes over it and wipes nothing.
    push(PointerPhase::Down, {100, 560});
    app.Frame(1.0 / fps);
    for (int i = 1; i <= n; ++i) {
      push(PointerPhase::Move, {100 + 800.f * float(i) / float(n), 560});
      app.Frame(1.0 / fps);
    }
    push(PointerPhase::Up, {900, 560});
    app.Frame(1.0 / fps);
    // Two screen pixels make a texel, counted from the image's corner at (400, 400). The stroke at
    // y 500 runs along row 50 and its brush reaches rows 40 to 60; the passing finger at y 560
    // runs along row 80, which must stay opaque.
    const Texture& copy = *image->overrideSprite->texture;
    EXPECT_EQ(copy.GetPixel(100, 80).w, 1.f) << "under the passing finger";
    for (int x = 0; x < 200; x += 10) EXPECT_LT(copy.GetPixel(x, 50).w, 0.01f) << fps << " at " << x;
    EXPECT_EQ(copy.GetPixel(100, 80).w, 1.f) << "beyond the brush";
    EXPECT_EQ(dust->GetPixel(100, 50).w, 1.f) << "the sprite's own pixels";
    // One start for the whole stroke, not one per move, and none for the finger that only passed
    // over.
    EXPECT_EQ(starts, 1);
    // The sprite has 200 x 100 = 20000 texels, so this turns the fraction into a texel count;
    // adding 0.5 rounds it to the nearest.
    cleared.push_back(int(eraser->ErasedFraction() * 20000 + 0.5f));
    // Removed at once, since the next pass puts a new image in the same place and the two would
    // otherwise overlap. The image pointer is dead after this.
    Object::DestroyImmediate(&image->object());
  }
  // The same stroke clears the same band, give or take its round ends.
  EXPECT_NEAR(cleared[0], cleared[1], 200);
  // 3000 texels are 15 full rows. A hard-edged band of the brush's full 20 texels would be 4000.
  EXPECT_GT(cleared[0], 3000);  // a band some 16 texels high across 200
}

TEST_F(UiTest, AnchorsAndScalerFollowTheScreenShape) {
  Object* corner = Object::Create("Corner", canvasObject);
  auto* c = corner->AddComponent<RectTransform>();
  // Anchor and pivot share the top-right corner, so the offset of (-20, -20) keeps the element's
  // own top-right corner 20 units inside the canvas on any screen shape.
  c->anchorMin = c->anchorMax = c->pivot = {1, 1};
  c->anchoredPosition = {-20, -20};
  c->sizeDelta = {200, 100};
  Object* bar = Object::Create("Bar", canvasObject);
  auto* b = bar->AddComponent<RectTransform>();
  b->anchorMin = {0, 0};
  b->anchorMax = {1, 0.25f};
  b->pivot = {0.5f, 0};
  // Where the anchors are apart, sizeDelta is added to the span between them. With the pivot at
  // mid-width, -40 leaves 20 units free on each side, and 0 keeps the height at exactly a quarter.
  b->sizeDelta = {-40, 0};

  struct Case {
    glm::ivec2 screen;
    float match;
    float scale;
  };
  // The expected scale is (width / 1920)^(1 - match) * (height / 1080)^match. For 2560 x 1080 at
  // 0.5 that is sqrt(1.3333) * 1 = 1.1547. At 960 x 540 both ratios are 0.5, so the match makes no
  // difference.
  const Case cases[] = {
      {{1920, 1080}, 1, 1},
      {{2560, 1080}, 1, 1},              // 21:9 keeps the height
      {{1440, 1080}, 0, 0.75f},          // 4:3 matching the width shrinks
      {{2560, 1080}, 0.5f, 1.1547005f},  // halfway, on a logarithmic scale
      {{960, 540}, 0.5f, 0.5f},
  };
  for (const Case& k : cases) {
    platform::SetScreenSize(k.screen);
    scaler->matchWidthOrHeight = k.match;
    RebuildLayout();
    SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y << " match " << k.match);
    EXPECT_NEAR(canvas->EffectiveScale(), k.scale, 1e-4);
    glm::vec2 screen(k.screen);
    Rect r = c->WorldRect();  // screen pixels
    // Offsets and sizes scale but the anchor follows the real screen: at 1440 x 1080 and scale
    // 0.75 the right edge is 1440 - 15 = 1425 and the width 150.
    EXPECT_NEAR(r.max.x, screen.x - 20 * k.scale, 1e-2);
    EXPECT_NEAR(r.max.y, screen.y - 20 * k.scale, 1e-2);
    EXPECT_NEAR(r.size().x, 200 * k.scale, 1e-2);
    EXPECT_NEAR(r.size().y, 100 * k.scale, 1e-2);
    Rect s = b->WorldRect();
    EXPECT_NEAR(s.min.x, 20 * k.scale, 1e-2);
    EXPECT_NEAR(s.max.x, screen.x - 20 * k.scale, 1e-2);
    EXPECT_NEAR(s.min.y, 0, 1e-2);
    // The bar's height comes from its anchors alone, so it is a share of the screen with no scale
    // factor in it.
    EXPECT_NEAR(s.max.y, screen.y * 0.25f, 1e-2);
  }
  // The last case is still in force: 960 x 540 at scale 0.5. The bar covers x 10 to 950 and y 0 to
  // 135, while the corner element sits at y 480 to 530. Moved to the bottom-left below, it covers
  // 5 to 105 by 5 to 55 and meets the bar.
  EXPECT_FALSE(Overlaps(*b, *c));
  c->anchorMin = c->anchorMax = c->pivot = {0, 0};
  c->anchoredPosition = {10, 10};
  RebuildLayout();
  EXPECT_TRUE(Overlaps(*b, *c));
}

// Sums the signed areas of the triangles in the xy plane; an empty mesh gives 0. Overlapping
// triangles count twice, so a mesh that covers a spot twice shows up as too large an area. The
// winding check inside fails whichever test called it.
float Area(const MeshData& m) {
  float area = 0;
  // Written as i + 2 < size because size() - 2 would wrap round to a huge unsigned number for an
  // empty index list.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::vec2 a(m.vertices[m.indices[i]].position), b(m.vertices[m.indices[i + 1]].position),
        c(m.vertices[m.indices[i + 2]].position);
    float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GE(cross, -1e-3) << "triangles are wound counter-clockwise";
    area += cross * 0.5f;
  }
  return area;
}

TEST(UiImage, FillGeometryCoversItsShare) {
  const Rect square{{0, 0}, {100, 100}};
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
  };
  // Radial fills of a square are linear in the amount only at eighths: 0.1 of a turn from the bottom
  // sweeps 36 degrees and covers a triangle of 0.5 * 50 * 50 tan(36).
  const float tenth = 0.5f * 50 * 50 * std::tan(36 * 3.14159265f / 180);
  // An eighth of a turn from the middle of an edge ends at a corner, giving a triangle of 0.5 * 50
  // * 50 = 1250, an eighth of the 10000 in the square.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, 3000},  {FillMethod::Horizontal, 1, true, 0.3f, 3000},
      {FillMethod::Vertical, 0, true, 0.5f, 5000},    {FillMethod::Radial360, 0, true, 0, 0},
      {FillMethod::Radial360, 0, true, 0.1f, tenth},  {FillMethod::Radial360, 0, false, 0.1f, tenth},
      {FillMethod::Radial360, 2, true, 0.125f, 1250}, {FillMethod::Radial360, 1, false, 0.5f, 5000},
      {FillMethod::Radial360, 3, true, 0.75f, 7500},  {FillMethod::Radial360, 0, true, 1, 10000},
      {FillMethod::Radial360, 0, true, 1.5f, 10000},  // clamped
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.method) << " origin " << k.origin << " amount " << k.amount);
    // A bare Image with no object or canvas is enough, as the mesh builder is handed the rectangle
    // and sprite information directly.
    Image img;
    img.type = ImageType::Filled;
    img.fillMethod = k.method;
    img.fillOrigin = k.origin;
    img.fillClockwise = k.clockwise;
    img.fillAmount = k.amount;
    MeshData m;
    BuildImageMesh(m, square, SpriteInfo{}, img);
    EXPECT_NEAR(Area(m), k.area, 0.5f);
    for (const Vertex& v : m.vertices) {
      EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-4);  // uvs follow the position in the rectangle
      EXPECT_NEAR(v.uv.y, v.position.y / 100, 1e-4);
    }
    // The fill must stay attached to its origin: 0.3 from origin 0 touches x = 0, from origin 1 it
    // touches x = 100. The area alone could not tell the two apart.
    if (k.method == FillMethod::Horizontal && !m.vertices.empty()) {
      float minX = 100, maxX = 0;
      for (const Vertex& v : m.vertices)
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
      EXPECT_NEAR(k.origin == 0 ? minX : maxX, k.origin == 0 ? 0 : 100, 1e-4);
    }
    // A sweep of 36 degrees from the bottom centre stays on one side of x = 50, so the direction
    // can be read from the vertices. The exact float comparison works because both sides are the
    // same literal.
    if (k.method == FillMethod::Radial360 && k.origin == 0 && k.amount == 0.1f) {
      // Clockwise from the bottom runs to the left (y is up), anticlockwise to the right.
      for (const Vertex& v : m.vertices)
        EXPECT_TRUE(k.clockwise ? v.position.x <= 50.001f : v.position.x >= 49.999f) << v.position.x;
    }
  }

  // Nine-patch: corners keep their size; in a rectangle smaller than the borders they shrink together.
  SpriteInfo sprite;
  sprite.size = {30, 30};
  sprite.border = {10, 10, 10, 10};
  Image sliced;
  sliced.type = ImageType::Sliced;
  MeshData m;
  BuildImageMesh(m, square, sprite, sliced);
  // Nine patches of four vertices each. Vertex 2 is the inner corner of the bottom-left patch:
  // position (10, 10), and 10 / 30 = 1/3 across the sprite.
  ASSERT_EQ(m.vertices.size(), 36u);
  EXPECT_EQ(m.vertices[2].position, glm::vec3(10, 10, 0));
  EXPECT_NEAR(m.vertices[2].uv.x, 1.f / 3, 1e-5);
  EXPECT_NEAR(Area(m), 10000, 0.5f);
  // The two borders want 20 units but the rectangle has 10, so each is halved to 5. The mesh is
  // passed in again without clearing, so the builder has to replace its old contents.
  BuildImageMesh(m, Rect{{0, 0}, {10, 10}}, sprite, sliced);
  EXPECT_EQ(m.vertices[2].position, glm::vec3(5, 5, 0));
  // Without the centre, the 80 x 80 middle (100 - 10 - 10 each way) drops out and leaves 3600.
  sliced.fillCenter = false;
  BuildImageMesh(m, square, sprite, sliced);
  EXPECT_NEAR(Area(m), 10000 - 80 * 80, 0.5f);
}

TEST_F(UiTest, RaycastFindsTheTopmostTargetAndRespectsGroups) {
  Image* back = AddImage("Back", canvasObject, {960, 540}, {1920, 1080});
  Image* front = AddImage("Front", canvasObject, {500, 500}, {400, 400});
  Object* upperObject = Object::Create("Upper");
  auto* upperCanvas = upperObject->AddComponent<Canvas>();
  upperCanvas->sortOrder = 1;
  Object* panel = Object::Create("Panel", upperObject);
  // Stretched over its canvas, the panel gives its child the same coordinates as the screen. It
  // has no image itself, so it adds no hit of its own to the results below.
  panel->AddComponent<RectTransform>()->Stretch();
  Image* top = AddImage("Top", panel, {500, 500}, {100, 100});
  app.Frame(0.016);

  // Top covers 450 to 550 and Front 300 to 700 both ways, while Back fills the screen. The first
  // point lies on three images, (650, 650) on two and (1500, 900) on Back alone.
  EXPECT_EQ(Raycast({500, 500}), &top->object()) << "the higher canvas comes first";
  EXPECT_EQ(Raycast({650, 650}), &front->object()) << "later siblings are drawn over earlier ones";
  EXPECT_EQ(Raycast({1500, 900}), &back->object());
  EXPECT_EQ(RaycastAll({500, 500}).size(), 3u);

  auto* group = panel->AddComponent<CanvasGroup>();
  // No frame runs between these changes and the raycasts, so the flags have to be honoured as they
  // stand at the time of the call.
  group->blocksRaycasts = false;
  EXPECT_EQ(Raycast({500, 500}), &front->object()) << "a group that lets taps through hides its subtree";
  // A nested group cannot undo its parent's choice unless it ignores its parents.
  auto* inner = top->object().AddComponent<CanvasGroup>();
  EXPECT_EQ(Raycast({500, 500}), &front->object());
  inner->ignoreParentGroups = true;
  EXPECT_EQ(Raycast({500, 500}), &top->object());

  // Two different ways out of the raycast, a flag on the image and an inactive object, leave only
  // Back under the point.
  front->raycastTarget = false;
  top->object().SetActive(false);
  EXPECT_EQ(Raycast({500, 500}), &back->object());
  EXPECT_TRUE(Pointer(PointerPhase::Down, {500, 500}));
  back->object().SetActive(false);
  // A second finger is used because the first is still down from the press above.
  EXPECT_FALSE(Pointer(PointerPhase::Down, {1500, 900}, 2)) << "nothing under the point: the world's touch";
}

TEST_F(UiTest, ButtonColoursFollowAPress) {
  Image* image = AddImage("Button", canvasObject, {300, 300}, {200, 100});
  auto* button = image->object().AddComponent<Button>();
  button->colors.normalColor = {1, 1, 1, 1};
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.selectedColor = {0.9f, 0.9f, 0.9f, 1};
  button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  button->colors.fadeDuration = 0.1f;
  int clicks = 0;
  button->onClick.AddListener(button, [&] { ++clicks; });
  app.Frame(0.016);
  EXPECT_EQ(image->tint, Color(1, 1, 1, 1));

  // The state changes with the event itself, but the tint moves only as frames pass: 0.05 s of the
  // 0.1 s fade takes it from 1 halfway to 0.5, which is 0.75. The next frame brings the total to
  // 0.11 s, and the fade must stop at its end colour.
  Pointer(PointerPhase::Down, {300, 300});
  EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
  app.Frame(0.05);
  EXPECT_NEAR(image->tint.x, 0.75f, 1e-3) << "halfway through the fade";
  app.Frame(0.06);
  EXPECT_NEAR(image->tint.x, 0.5f, 1e-4);
  EXPECT_EQ(clicks, 0);

  // The release is a few pixels from the press but still on the button, so it counts as a click.
  Pointer(PointerPhase::Up, {305, 302});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(EventSystem::Current().Selected(), &button->object());
  app.Frame(0.2);
  EXPECT_NEAR(image->tint.x, 0.9f, 1e-4) << "a released button stays selected";

  // A release away from the button is no click.
  Pointer(PointerPhase::Down, {300, 300});
  Pointer(PointerPhase::Up, {900, 900});
  EXPECT_EQ(clicks, 1);

  // Fading the colours (as a panel does) follows at once within a state.
  button->colors.selectedColor.w = 0.25f;
  // This frame is much shorter than the 0.1 s fade, so reaching 0.25 in it shows that an edited
  // colour is applied directly instead of being faded in.
  app.Frame(0.016);
  EXPECT_NEAR(image->tint.w, 0.25f, 1e-4);

  // The group sits on the canvas, so the button is disabled through an ancestor, with nothing set
  // on the button itself. The 0.2 s frame outlasts the fade, which allows an exact comparison of
  // the tint.
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  group->interactable = false;
  app.Frame(0.2);
  EXPECT_EQ(button->CurrentState(), SelectionState::Disabled);
  EXPECT_EQ(image->tint, Color(0.5f, 0.5f, 0.5f, 0.5f));
  Pointer(PointerPhase::Down, {300, 300});
  Pointer(PointerPhase::Up, {300, 300});
  EXPECT_EQ(clicks, 1) << "a disabled button takes no clicks";
}

// A button hidden while selected, whose selection passes to another meanwhile, comes back unselected.
TEST_F(UiTest, AButtonShownAgainKnowsItLostTheSelection) {
  Image* image = AddImage("Tick", canvasObject, {300, 300}, {200, 100});
  auto* tick = image->object().AddComponent<Button>();
  Image* other = AddImage("Arrow", canvasObject, {900, 300}, {200, 100});
  other->object().AddComponent<Button>();
  app.Frame(0.016);
  Pointer(PointerPhase::Down, {300, 300});
  Pointer(PointerPhase::Up, {300, 300});
  // The premise of the test: without a selection to lose, the final checks would pass for nothing.
  ASSERT_EQ(tick->CurrentState(), SelectionState::Selected);
  // The order matters: the other button must be clicked while this one is inactive, so that the
  // selection moves during its absence.
  image->object().SetActive(false);
  Pointer(PointerPhase::Down, {900, 300});
  Pointer(PointerPhase::Up, {900, 300});
  image->object().SetActive(true);
  app.Frame(0.2);
  EXPECT_EQ(tick->CurrentState(), SelectionState::Normal);
  EXPECT_EQ(image->tint, tick->colors.normalColor);
}

TEST_F(UiTest, PointerEventsReachHandlersAddedAtRunTime) {
  Image* parent = AddImage("Card", canvasObject, {400, 400}, {300, 300});
  // The position counts from the card's corner at (250, 250), so the label is centred at (400,
  // 400) like the card and covers 350 to 450. A press there lands on the label, in front of its
  // parent.
  Image* child = AddImage("Label", &parent->object(), {150, 150}, {100, 100});
  std::vector<std::string> log;
  // Each call returns a listener that holds the log by reference and only the pointer to its text,
  // so the names passed in must outlive it, as string literals do. The position is ignored.
  auto note = [&](const char* what) { return [&log, what](glm::vec2 p) { log.push_back(what); }; };
  EventTrigger& card = EventTrigger::On(parent->object());
  card.onBeginDrag.AddListener(&card, note("card begin"));
  card.onDrag.AddListener(&card, note("card drag"));
  card.onEndDrag.AddListener(&card, note("card end"));
  card.onPointerExit.AddListener(&card, note("card exit"));
  EventTrigger& label = EventTrigger::On(child->object());
  label.onPointerEnter.AddListener(&label, note("label enter"));
  label.onPointerClick.AddListener(&label, note("label click"));
  app.Frame(0.016);

  // The label takes no drag of its own, so its parent card gets it, after the threshold.
  Pointer(PointerPhase::Down, {400, 400});
  Pointer(PointerPhase::Move, {405, 400});
  Pointer(PointerPhase::Move, {420, 400});
  Pointer(PointerPhase::Move, {430, 400});
  Pointer(PointerPhase::Up, {430, 400});
  // The 5 pixel move logs nothing; the one to 420 starts the drag and also counts as its first
  // step. The finger lifts at 430, still on the label, so the label gets its click although its
  // parent was dragged. The order of the entries is checked too.
  EXPECT_EQ(log, (std::vector<std::string>{"label enter", "card begin", "card drag", "card drag",
                                           "label click", "card end", "card exit"}));
}

TEST_F(UiTest, LayoutGroupsPlaceTheirChildren) {
  Object* row = Object::Create("Row", canvasObject);
  auto* rowRect = row->AddComponent<RectTransform>();
  rowRect->anchorMin = rowRect->anchorMax = rowRect->pivot = {0, 0};
  rowRect->sizeDelta = {400, 100};
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->childAlignment = ChildAlignment::MiddleCenter;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  std::vector<RectTransform*> kids;
  for (float w : {100.f, 50.f, 100.f}) {
    Object* k = Object::Create("Item", row);
    auto* rt = k->AddComponent<RectTransform>();
    rt->sizeDelta = {w, 50};
    kids.push_back(rt);
  }
  RebuildLayout();
  // 270 units of children in 400: 65 free on each side; centred vertically in 100.
  EXPECT_NEAR(kids[0]->WorldRect().min.x, 65, 1e-3);
  // 65 + 100 + 10 = 175 for the second child, and 65 + 270 = 335 for the end of the third.
  // Vertically (100 - 50) / 2 = 25.
  EXPECT_NEAR(kids[1]->WorldRect().min.x, 175, 1e-3);
  EXPECT_NEAR(kids[2]->WorldRect().max.x, 335, 1e-3);
  EXPECT_NEAR(kids[1]->WorldRect().min.y, 25, 1e-3);

  // Controlling widths hands out the free space (bare children wish for no width of their own); a
  // LayoutElement opts out.
  h->childControlWidth = true;
  h->childForceExpandWidth = true;
  // The third child no longer counts, so two children share 400 less a single gap of 10: 195 each,
  // with the second ending at 195 + 10 + 195 = 400.
  kids[2]->object().AddComponent<LayoutElement>()->ignoreLayout = true;
  RebuildLayout();
  EXPECT_NEAR(kids[0]->WorldRect().size().x, (400 - 10) / 2.f, 1e-3);
  RebuildLayout();  // and stays there: the sizes the group set are not read back as wishes
  EXPECT_NEAR(kids[0]->WorldRect().size().x, (400 - 10) / 2.f, 1e-3);
  EXPECT_NEAR(kids[1]->WorldRect().max.x, 400, 1e-3);

  auto* grid = Object::Create("Grid", canvasObject);
  auto* gridRect = grid->AddComponent<RectTransform>();
  gridRect->anchorMin = gridRect->anchorMax = gridRect->pivot = {0, 0};
  gridRect->sizeDelta = {200, 300};
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {50, 40};
  g->spacing = {10, 5};
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 2;
  RectTransform* last = nullptr;
  for (int i = 0; i < 5; ++i) last = Object::Create("Cell", grid)->AddComponent<RectTransform>();
  RebuildLayout();
  // The fifth cell starts the third row, at the left, under two rows of 40 and two gaps of 5.
  EXPECT_NEAR(last->WorldRect().min.x, 0, 1e-3);
  EXPECT_NEAR(last->WorldRect().max.y, 300 - 90, 1e-3);
}

}  // namespace
}  // namespace kavel::ui

namespace kavel::ui {
namespace {

// Stands in for the real drawer and notes what each draw was given. Both lists grow together, so
// the same index in each describes the same draw. The atlas pointers are not owned and serve only
// to tell text from plain images.
struct RecordingDrawer : CanvasDrawer {
  std::vector<std::pair<ThingId, Color>> draws;
  std::vector<const text::GlyphAtlas*> atlases;
  void DrawCanvas(const CanvasDraw& d) override {
    draws.push_back({d.id, d.tint});
    atlases.push_back(d.texture.atlas);
  }
};

TEST_F(UiTest, AutoSizedTextShrinksUntilItFitsItsRectangle) {
  Image* panel = AddImage("Panel", canvasObject, {960, 540}, {300, 90});
  Object* label = Object::Create("Line", &panel->object());
  label->AddComponent<RectTransform>()->Stretch();
  auto* line = label->AddComponent<Text>();
  line->text = "One night God took Abram outside. Look up, and count the stars, if you can.";
  line->fontSize = 30;
  app.Frame(0.016);
  // Copied out as numbers, since the same layout is asked for again below with other settings.
  float tall = line->Layout().bounds.size().y;
  float lineAt30 = line->Layout().lineHeight;
  ASSERT_GT(tall, 90) << "too long for the panel at its size";
  line->autoSize = true;
  // No frame has run since autoSize was set, so Layout has to take the new setting into account
  // when called.
  float fitted = line->Layout().bounds.size().y;
  EXPECT_LE(fitted, 90 + 1e-3);
  EXPECT_GT(fitted, 90 * 0.6f) << "shrunk no more than it needs";
  // It goes no smaller than its least size, even where that does not fit.
  line->minFontSize = 26;
  // The longer text makes sure that even size 26 overflows the 90 units, so the lower limit is
  // what stops the shrinking. Line height goes with the font size, which is why 26 / 30 of the
  // first height reveals the size used.
  line->text += " And they were more than anyone could count, for ever and ever.";
  const text::TextLayout& l = line->Layout();
  EXPECT_GT(l.bounds.size().y, 90);
  EXPECT_NEAR(l.lineHeight, lineAt30 * 26 / 30, 1e-3f);
}

TEST_F(UiTest, CanvasTextAndDrawingOrder) {
  Image* panel = AddImage("Panel", canvasObject, {960, 200}, {300, 200});
  Object* label = Object::Create("Line", &panel->object());
  label->AddComponent<RectTransform>()->Stretch();
  auto* line = label->AddComponent<Text>();
  line->text = "The seed falls on the path, and a bird comes.";
  line->horizontalAlignment = text::HorizontalAlignment::Center;
  line->fontSize = 30;
  auto* group = panel->object().AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  RecordingDrawer drawer;
  // The drawer is a local that is registered by pointer, so it is taken out again right after the
  // one frame it records.
  SetCanvasDrawer(&drawer);
  app.Frame(0.016);
  SetCanvasDrawer(nullptr);

  // Wrapped to the element's width, centred in it (the element's local space has its pivot at 0).
  const text::TextLayout& l = line->Layout();
  EXPECT_GT(l.lines.size(), 1u);
  for (const text::LineInfo& li : l.lines) {
    EXPECT_LE(li.width, 300 + 1e-3);
    // The pivot is at the centre of the 300 x 200 rectangle, so local x runs from -150 to 150 and
    // a centred line has its middle at 0. The top edge is at y = 100, where the text must begin.
    EXPECT_NEAR(li.left + li.width / 2, 0, 1e-3);
  }
  EXPECT_NEAR(l.bounds.max.y, 100, 1e-3);
  // The preferred width is that of the text without wrapping, hence wider than the rectangle it
  // was wrapped into.
  EXPECT_GT(line->PreferredSize().x, 300);

  // The panel first, then the text over it; both faded by the group.
  ASSERT_EQ(drawer.draws.size(), 2u);
  EXPECT_EQ(drawer.draws[0].first, panel->Id());
  EXPECT_EQ(drawer.draws[1].first, line->Id());
  EXPECT_EQ(drawer.draws[1].second, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(drawer.atlases[0], nullptr);
  EXPECT_NE(drawer.atlases[1], nullptr);
}

}  // namespace
}  // namespace kavel::ui
