// World text and the canvas drawn through the renderer, and touches shared between the canvas and the
// world.
#include <gtest/gtest.h>

#include "engine/offscreen.h"

#include <glm/gtx/string_cast.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/platform/events.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/text/font.h"
#include "engine/text/text_mesh.h"
#include "engine/text/unicode.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kavel {
namespace {

using platform::PointerPhase;

constexpr glm::ivec2 kScreen{640, 360};
constexpr float kPixelsPerUnit = 36;  // the camera shows 10 units over 360 pixels
const Color kBackground{0.1f, 0.2f, 0.4f, 1};
const Color kButtonColour{0.95f, 0.6f, 0.1f, 1};

/// A camera, a line of world text, and a canvas with a button and its label.
struct Stage {
  Stage() {
    Object* camObj = Object::Create("Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition(glm::vec3(0, 0, -10));
    camera = camObj->AddComponent<Camera>();
    camera->orthographicSize = kScreen.y / kPixelsPerUnit / 2;
    camera->backgroundColor = kBackground;

    Object* titleObj = Object::Create("Title");
    titleObj->transform().SetPosition(glm::vec3(0, 2.5f, 0));
    title = titleObj->AddComponent<text::TextMesh>();  // names no font: the default
    title->text = "Kavel";
    title->fontSize = 1.5f;  // 54 pixels an em

    Object* canvasObj = Object::Create("Canvas");
    canvas = canvasObj->AddComponent<ui::Canvas>();
    auto* scaler = canvasObj->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = glm::vec2(kScreen);
    Object* buttonObj = Object::Create("Play", canvasObj);
    auto* rt = buttonObj->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.25f};
    rt->sizeDelta = {240, 72};
    buttonImage = buttonObj->AddComponent<ui::Image>();
    buttonImage->color = kButtonColour;
    button = buttonObj->AddComponent<ui::Button>();
    button->onClick.AddListener(nullptr, [this] { ++clicks; });
    Object* labelObj = Object::Create("Label", buttonObj);
    labelObj->AddComponent<ui::RectTransform>()->Stretch();
    label = labelObj->AddComponent<ui::Text>();
    label->font = "Vollkorn";
    label->text = "Play";
    label->fontSize = 40;
    label->color = {0.1f, 0.05f, 0, 1};
    label->horizontalAlignment = text::HorizontalAlignment::Center;
    label->verticalAlignment = text::VerticalAlignment::Middle;
    label->raycastTarget = false;
  }
  /// The button's rectangle in screen pixels.
  ui::Rect ButtonPixels() const {
    return buttonImage->object().GetComponent<ui::RectTransform>()->WorldRect();
  }

  Camera* camera;
  text::TextMesh* title;
  ui::Canvas* canvas;
  ui::Image* buttonImage;
  ui::Button* button;
  ui::Text* label;
  int clicks = 0;
};

/// A pixel rectangle: [min, max) in whole pixels.
struct PixelBox {
  glm::ivec2 min{0}, max{0};
};

class JoinOffscreenTest : public OffscreenTest {
 protected:
  glm::ivec2 ScreenSize() const override { return kScreen; }
  render::Image Draw() {
    app->Frame(1.0 / 60);
    return render::Renderers().ReadPixels();
  }
  static glm::ivec3 At(const render::Image& im, int x, int y) {
    const uint8_t* p = &im.pixels[(size_t(y) * im.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  static glm::ivec3 Rgb(const Color& c) { return glm::ivec3(glm::round(glm::vec3(c) * 255.f)); }
  static bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 3) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::ivec3(tolerance)));
  }
  /// The world text's layout bounds in screen pixels (the camera looks at 0, 0).
  static PixelBox TextPixels(text::TextMesh& t) {
    ui::Rect b = t.Bounds();
    glm::vec2 at(t.transform().position());
    glm::vec2 lo = (at + b.min) * kPixelsPerUnit + glm::vec2(kScreen) / 2.f;
    glm::vec2 hi = (at + b.max) * kPixelsPerUnit + glm::vec2(kScreen) / 2.f;
    return {glm::ivec2(glm::floor(lo)), glm::ivec2(glm::ceil(hi))};
  }
  /// Counts the pixels in a box that are the ink colour, that are the paper colour, and that are
  /// neither (the anti-aliased edge); and the box around the ink.
  struct Ink {
    int ink = 0, paper = 0, edge = 0;
    PixelBox box{glm::ivec2(1 << 20), glm::ivec2(-1)};
  };
  static Ink Measure(const render::Image& im, PixelBox in, glm::ivec3 ink, glm::ivec3 paper) {
    Ink out;
    for (int y = std::max(in.min.y, 0); y < std::min(in.max.y, im.height); ++y)
      for (int x = std::max(in.min.x, 0); x < std::min(in.max.x, im.width); ++x) {
        glm::ivec3 c = At(im, x, y);
        if (Near(c, ink, 8)) {
          ++out.ink;
          out.box.min = glm::min(out.box.min, glm::ivec2(x, y));
          out.box.max = glm::max(out.box.max, glm::ivec2(x + 1, y + 1));
        } else if (Near(c, paper, 8)) {
          ++out.paper;
        } else {
          ++out.edge;
        }
      }
    return out;
  }
};

TEST_F(JoinOffscreenTest, WorldTextAndAButtonWithItsLabelAreDrawnWhereTheyStand) {
  Stage s;
  render::Image im = Draw();
  ASSERT_EQ(im.width, kScreen.x);
  const glm::ivec3 white(255), bg = Rgb(kBackground), orange = Rgb(kButtonColour);

  // The title: white letters on the background inside its layout box, and nothing drawn around it.
  PixelBox box = TextPixels(*s.title);
  Ink t = Measure(im, box, white, bg);
  EXPECT_GT(t.ink, 400);
  EXPECT_GT(t.paper, t.ink) << "letters, not a filled box";
  // Crisp: the soft edge is about a pixel wide, so edge pixels are far fewer than solid ones. A blurred
  // field (or a bitmap magnified) would make most of the ink edge.
  EXPECT_LT(t.edge, t.ink * 0.6) << t.edge << " edge pixels for " << t.ink << " solid";
  // The right size: the ink fills the box from the cap height to the baseline, and stays inside it.
  EXPECT_GE(t.box.min.x, box.min.x - 1);
  EXPECT_LE(t.box.max.x, box.max.x + 1);
  int capHeight = t.box.max.y - t.box.min.y;
  EXPECT_NEAR(capHeight, 0.68 * 54, 6) << "Andika's capitals stand about 0.68 em";
  EXPECT_GT(t.box.max.x - t.box.min.x, 100);
  PixelBox around{box.min - glm::ivec2(20), box.min - glm::ivec2(2)};
  EXPECT_EQ(Measure(im, around, white, bg).paper, 18 * 18);

  // The button: its colour over the world where it stands, dark letters in its middle.
  ui::Rect b = s.ButtonPixels();
  EXPECT_NEAR(b.center().x, 320, 0.5);
  EXPECT_NEAR(b.center().y, 90, 0.5);
  EXPECT_TRUE(Near(At(im, int(b.min.x) + 4, int(b.min.y) + 4), orange));
  EXPECT_TRUE(Near(At(im, int(b.min.x) - 4, int(b.min.y) - 4), bg));
  PixelBox labelBox{glm::ivec2(b.min) + glm::ivec2(60, 10), glm::ivec2(b.max) - glm::ivec2(60, 10)};
  Ink l = Measure(im, labelBox, Rgb(s.label->color), orange);
  EXPECT_GT(l.ink, 150);
  EXPECT_GT(l.paper, l.ink);
}

TEST_F(JoinOffscreenTest, WorldTextSortsAmongSpritesAndTheCanvasDrawsOverTheWorld) {
  Stage s;
  const glm::ivec3 white(255), bg = Rgb(kBackground), orange = Rgb(kButtonColour);
  auto plain = Texture::Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) plain->SetPixel(x, y, glm::vec4(1));
  auto square = Sprite::Create(plain, {}, glm::vec2(0.5f), 4);  // a unit square
  // A red sheet over the title's right half, and a green one under the button.
  Object* sheet = Object::Create("Sheet");
  sheet->transform().SetPosition(glm::vec3(1.5f, 2.5f, 0));
  sheet->transform().SetLocalScale(glm::vec3(3, 3, 1));
  auto* red = sheet->AddComponent<SpriteRenderer>();
  red->sprite = square;
  red->color = {1, 0, 0, 1};
  red->sortingOrder = 1;
  Object* ground = Object::Create("Ground");
  ground->transform().SetPosition(glm::vec3(0, -2.5f, 0));
  ground->transform().SetLocalScale(glm::vec3(12, 4, 1));
  ground->AddComponent<SpriteRenderer>()->sprite = square;
  ground->GetComponent<SpriteRenderer>()->color = {0, 1, 0, 1};

  render::Image im = Draw();
  PixelBox box = TextPixels(*s.title);
  PixelBox left{box.min, {318, box.max.y}}, right{{322, box.min.y}, box.max};
  EXPECT_GT(Measure(im, left, white, bg).ink, 100);
  EXPECT_EQ(Measure(im, right, white, Rgb({1, 0, 0, 1})).ink, 0) << "the sheet is in front";
  ui::Rect b = s.ButtonPixels();
  EXPECT_TRUE(Near(At(im, int(b.min.x) + 4, int(b.min.y) + 4), orange)) << "the canvas is over the world";

  // Ordered in front of the sheet, the title shows through it; in a sorting group behind it, it does not.
  s.title->sortingOrder = 2;
  im = Draw();
  EXPECT_GT(Measure(im, right, white, Rgb({1, 0, 0, 1})).ink, 100);
  Object* group = Object::Create("Group");
  auto* sg = group->AddComponent<SortingGroup>();
  sg->sortingOrder = 0;
  s.title->object().SetParent(group);
  im = Draw();
  EXPECT_EQ(Measure(im, right, white, Rgb({1, 0, 0, 1})).ink, 0);

  // A group's alpha fades the button and its label together over what is behind.
  auto* fade = s.buttonImage->object().AddComponent<ui::CanvasGroup>();
  fade->alpha = 0.5f;
  im = Draw();
  glm::ivec3 half = Rgb(kButtonColour * 0.5f + Color(0, 1, 0, 1) * 0.5f);
  EXPECT_TRUE(Near(At(im, int(b.min.x) + 4, int(b.min.y) + 4), half, 4))
      << glm::to_string(At(im, int(b.min.x) + 4, int(b.min.y) + 4));
}

TEST_F(JoinOffscreenTest, NewGlyphsAndAGrownAtlasReachTheScreenAndLargeTextStaysSharp) {
  Stage s;
  const glm::ivec3 white(255), bg = Rgb(kBackground);
  Draw();
  // Letters that were never drawn are rendered into the atlas in this frame, which must be sent again.
  s.title->text = "Ruth";
  render::Image im = Draw();
  EXPECT_GT(Measure(im, TextPixels(*s.title), white, bg).ink, 300);

  // A text drawn after the title brings enough new glyphs to grow the atlas, which moves every uv: the
  // title, laid out before it in the same frame, is laid out again and still reads right in that frame.
  std::shared_ptr<text::Font> font = text::FindFont("");
  ASSERT_TRUE(font);
  Object* crowdObj = Object::Create("Crowd");
  crowdObj->transform().SetPosition(glm::vec3(0, -100, 0));  // out of sight
  auto* crowd = crowdObj->AddComponent<text::TextMesh>();
  unsigned generation = font->atlas().generation();
  std::u32string many;
  for (char32_t c = 0x00C0; c < 0x0530 && font->atlas().generation() == generation; c += 48) {
    for (char32_t k = c; k < c + 48; ++k) many += k;
    crowd->text = text::EncodeUtf8(many);
    im = Draw();
  }
  ASSERT_GT(font->atlas().generation(), generation);
  EXPECT_GT(Measure(im, TextPixels(*s.title), white, bg).ink, 300);
  s.title->text = "Ruth ЖЯ";
  im = Draw();
  EXPECT_GT(Measure(im, TextPixels(*s.title), white, bg).ink, 500);

  // Four and a half times the size the glyphs were rendered at, the edge is still about a pixel wide.
  s.title->text = "Ox";
  s.title->fontSize = 6;
  s.title->transform().SetPosition(glm::vec3(0, 0, 0));
  s.buttonImage->object().SetActive(false);
  im = Draw();
  Ink big = Measure(im, TextPixels(*s.title), white, bg);
  EXPECT_GT(big.ink, 5000);
  EXPECT_LT(big.edge, big.ink * 0.15) << big.edge << " edge pixels for " << big.ink << " solid";
}

TEST_F(JoinOffscreenTest, SlicedAndFilledImagesUseTheSpritesRectangleAndBorders) {
  Stage s;
  s.buttonImage->object().SetActive(false);
  // A sprite in the middle of a larger texture: magenta around it must never show. Its two-pixel
  // border is red, its middle blue.
  auto texture = Texture::Create(12, 12);
  texture->filter = render::FilterMode::Point;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
      bool middle = x >= 4 && x < 8 && y >= 4 && y < 8;
      texture->SetPixel(x, y,
                        !inside  ? glm::vec4(1, 0, 1, 1)
                        : middle ? glm::vec4(0, 0, 1, 1)
                                 : glm::vec4(1, 0, 0, 1));
    }
  auto sprite = Sprite::Create(texture, {2, 2, 8, 8}, glm::vec2(0.5f), 100, {2, 2, 2, 2});
  ui::SetSpriteResolver([sprite](std::string_view key) { return key == "test/panel" ? sprite : nullptr; });

  auto place = [&](const char* name, glm::vec2 centre) {
    Object* o = Object::Create(name, &s.canvas->object());
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = {200, 100};
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = "test/panel";
    return image;
  };
  ui::Image* sliced = place("Sliced", {160, 100});
  sliced->type = ui::ImageType::Sliced;
  sliced->pixelsPerUnitMultiplier = 0.1f;  // a sprite pixel is ten canvas units of border
  ui::Image* filled = place("Filled", {480, 100});
  filled->type = ui::ImageType::Filled;
  filled->fillAmount = 0.5f;

  render::Image im = Draw();
  const glm::ivec3 red(255, 0, 0), blue(0, 0, 255), bg = Rgb(kBackground);
  // Sliced, 200 x 100 from (60, 50): the corners keep their 20 pixels of border, the middle stretches.
  EXPECT_EQ(At(im, 65, 55), red);
  EXPECT_EQ(At(im, 255, 145), red);
  EXPECT_EQ(At(im, 75, 100), red);   // left edge, stretched up and down
  EXPECT_EQ(At(im, 85, 100), blue);  // just inside the border
  EXPECT_EQ(At(im, 160, 100), blue);
  EXPECT_EQ(At(im, 235, 100), blue);
  EXPECT_EQ(At(im, 160, 65), red);
  // Filled halfway from the left, 200 x 100 from (380, 50): the sprite's left half, stretched, and
  // nothing past the middle. A simple image spreads the whole sprite: its border is a tenth of it.
  EXPECT_EQ(At(im, 385, 100), red);
  EXPECT_EQ(At(im, 400, 60), red);
  EXPECT_EQ(At(im, 470, 100), blue);
  EXPECT_EQ(At(im, 490, 100), bg);
  EXPECT_EQ(At(im, 570, 100), bg);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) ASSERT_NE(At(im, x, y), glm::ivec3(255, 0, 255)) << x << ", " << y;
}

/// Touches as the window gives them: pushed into the event queue, taken in the next frame's input phase.
class JoinTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize(kScreen);
    stage = std::make_unique<Stage>();
    Object* world = Object::Create("World");
    auto* taps = world->AddComponent<FingerEvents>();
    taps->onTap.AddListener(nullptr, [this](const Finger&) { ++worldTaps; });
    TouchInput::OnFingerDown().AddListener(nullptr,
                                           [this](const Finger& f) { overGui.push_back(f.startedOverGui); });
    app.Frame(1.0 / 60);  // lays the canvas out: a touch meets what was drawn
  }
  void Touch(PointerPhase phase, glm::vec2 at, int id = 1) {
    platform::Events().pointers.push_back({id, phase, at, false});
    app.Frame(1.0 / 60);
  }
  void Tap(glm::vec2 at, int id = 1) {
    Touch(PointerPhase::Down, at, id);
    Touch(PointerPhase::Up, at, id);
  }
  App app;
  std::unique_ptr<Stage> stage;
  int worldTaps = 0;
  std::vector<bool> overGui;
};

TEST_F(JoinTouchTest, APressOnTheButtonClicksItOnceAndNeverReachesTheWorld) {
  glm::vec2 onButton =
      stage->ButtonPixels().center() + glm::vec2(0, 10);  // on the label, which lets it through
  glm::vec2 offButton{100, 300};
  EXPECT_TRUE(screen::Pick(onButton).canvas);
  EXPECT_EQ(screen::Pick(onButton).object.get(), &stage->buttonImage->object());
  EXPECT_FALSE(screen::Pick(offButton));

  Tap(onButton);
  EXPECT_EQ(stage->clicks, 1);
  EXPECT_EQ(worldTaps, 0);
  EXPECT_EQ(overGui, std::vector<bool>{true});

  Tap(offButton);
  EXPECT_EQ(stage->clicks, 1);
  EXPECT_EQ(worldTaps, 1);
  EXPECT_EQ(overGui, (std::vector<bool>{true, false}));

  // The mouse, too; and a press that slides off the button before it lifts clicks nothing.
  Tap(onButton, 0);
  EXPECT_EQ(stage->clicks, 2);
  Touch(PointerPhase::Down, onButton, 2);
  Touch(PointerPhase::Move, offButton, 2);
  Touch(PointerPhase::Up, offButton, 2);
  EXPECT_EQ(stage->clicks, 2);
  EXPECT_EQ(worldTaps, 1);
}

}  // namespace
}  // namespace kavel
