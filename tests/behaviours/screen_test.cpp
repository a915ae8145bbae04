/*
 * Drives screen and UI behaviours through a running App and checks where their objects end up.
 * Tests that need a scene own an App, set the screen size where layout depends on it, build
 * objects, then step time with fixed calls to app.Frame and read transforms back. Several objects
 * stay inactive while their components and children are added, because activation is what starts
 * the behaviour under test. Screen size, safe area and orientation are set through platform calls
 * rather than on the App, so they must be in place before the layout or frame that reads them. The
 * last test needs no scene: it loads a field from YAML text through a small stand-alone load
 * context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/light/light_color_controller.h"
#include "behaviours/screen/canvas_helper.h"
#include "behaviours/screen/rect_transform_extensions.h"
#include "behaviours/screen/scrolling_credits.h"
#include "behaviours/screen/sorting_layer_attribute.h"
#include "behaviours/screen/ui_effects.h"
#include "engine/camera/camera.h"
#include "engine/data/yaml.h"
#include "engine/platform/events.h"
#include "engine/platform/screen.h"
#include "engine/scene/app.h"
#include "engine/text/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kavel {
namespace {

// ---- the screen's orientation ----

TEST(ScreenOrientationTest, AWindowsShapeIsItsOrientationAndRequestsAreOnlyRecorded) {
  App app;
  using platform::ScreenOrientation;
  struct Case {
    glm::ivec2 size;
    ScreenOrientation shown;
  };
  // A square window counts as portrait, and one more pixel of width, 801 by 800, makes it
  // landscape. The order matters: the last case leaves the landscape size that the checks after
  // the loop rely on.
  for (Case k :
       {Case{{1280, 720}, ScreenOrientation::LandscapeLeft}, Case{{720, 1280}, ScreenOrientation::Portrait},
        Case{{800, 800}, ScreenOrientation::Portrait}, Case{{801, 800}, ScreenOrientation::LandscapeLeft}}) {
    platform::SetScreenSize(k.size);
    EXPECT_EQ(platform::CurrentOrientation(), k.shown);
    EXPECT_EQ(platform::SafeArea(), glm::vec4(0, 0, k.size.x, k.size.y));
  }
  // A request turns nothing on a desktop.
  platform::SetOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(platform::RequestedOrientation(), ScreenOrientation::Portrait);
  // The window is still 801 by 800 from the last case, so the shape goes on deciding after
  // portrait was requested.
  EXPECT_EQ(platform::CurrentOrientation(), ScreenOrientation::LandscapeLeft);
  // A port's report wins over the shape.
  platform::detail::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(platform::CurrentOrientation(), ScreenOrientation::PortraitUpsideDown);
  // Only the four real orientations have switches.
  for (ScreenOrientation o : {ScreenOrientation::Unknown, ScreenOrientation::AutoRotation}) {
    platform::SetAutoRotationAllowed(o, true);
    EXPECT_FALSE(platform::AutoRotationAllowed(o));
  }
  // Switches start on, and turning one off must leave the others alone, which is why LandscapeLeft
  // is read again at the end.
  EXPECT_TRUE(platform::AutoRotationAllowed(ScreenOrientation::LandscapeRight));
  platform::SetAutoRotationAllowed(ScreenOrientation::LandscapeRight, false);
  EXPECT_FALSE(platform::AutoRotationAllowed(ScreenOrientation::LandscapeRight));
  EXPECT_TRUE(platform::AutoRotationAllowed(ScreenOrientation::LandscapeLeft));
}

// ---- overlap ----

TEST(ScreenOverlapTest, RectanglesOfSizeAndScaleAroundThePosition) {
  App app;
  platform::SetScreenSize({1000, 1000});
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  // Builds a child of the canvas whose anchoredPosition counts from the canvas middle, here (500,
  // 500). The pivot defaults to the centre so that a case can vary it alone.
  auto element = [&](const char* name, glm::vec2 at, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
    Object* o = Object::Create(name, canvas);
    auto* r = o->AddComponent<ui::RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = size;
    r->pivot = pivot;
    return r;
  };
  ui::RectTransform* a = element("A", {0, 0}, {100, 100});
  ui::RectTransform* touching = element("Touching", {100, 0}, {100, 100});
  ui::RectTransform* inside = element("Inside", {10, 10}, {20, 20});
  ui::RectTransform* near = element("Near", {99, 0}, {100, 100});
  // The pivot is left out: this one sits at the same place as A whatever its pivot.
  ui::RectTransform* pivoted = element("Pivoted", {0, 0}, {100, 100}, {0, 0});
  ui::RebuildLayout();
  using X = RectTransformExtensions;
  EXPECT_EQ(X::WorldRect(*a).size, glm::vec2(100, 100));
  // A is 100 wide around (500, 500), so its lower corner is 500 - 50 = 450 on both axes.
  EXPECT_EQ(X::WorldRect(*a).position, glm::vec2(450, 450));
  EXPECT_EQ(X::WorldRect(*pivoted).position, glm::vec2(450, 450));
  // A ends at x = 550 and this one, centred on 600, begins there. A shared edge is no overlap,
  // while Near, one unit closer at 549, does overlap.
  EXPECT_FALSE(X::Overlaps(*a, *touching));
  EXPECT_TRUE(X::Overlaps(*a, *inside));
  // Asked both ways round, since a rectangle wholly within another must count whichever comes
  // first.
  EXPECT_TRUE(X::Overlaps(*inside, *a));
  EXPECT_TRUE(X::Overlaps(*a, *near));

  // Scaled, the rectangle grows about the position.
  touching->transform().SetLocalScale({1.5f, 1, 1});
  // At 1.5 times its width it spans 525 to 675, which now reaches past A's edge at 550. No layout
  // is rebuilt in between, so the scale is read from the transform itself.
  EXPECT_TRUE(X::Overlaps(*a, *touching));

  // Mirrored: a negative width is taken as it is unless the inverse is allowed.
  X::WorldRectangle mirrored{{600, 450}, {-200, 100}};  // covers 400..600
  X::WorldRectangle right{{420, 450}, {20, 100}};       // 420..440, within it
  // Taken as it is, the span begins at 600 and ends at 400, and 420 to 440 cannot lie between
  // those ends.
  EXPECT_FALSE(X::Overlaps(mirrored, right));
  EXPECT_TRUE(X::Overlaps(mirrored, right, true));
}

// ---- credits ----

class CreditsTest : public ::testing::TestWithParam<int> {
 protected:
  // The root stays inactive until a test activates it, so the rows, the listener and any settings
  // a test changes are there before the roll begins. Starting at x = 2 lets the tests see that the
  // roll moves y alone and that disabling restores the whole position.
  void SetUp() override {
    root = Object::Create("Credits");
    root->SetActive(false);
    root->transform().SetPosition({2, 0, 0});
    credits = root->AddComponent<ScrollingCredits>();
    for (const char* name : {"A", "B Height x3", "C"}) Object::Create(name, root);
    credits->onComplete.AddListener(root, [this] { ++completed; });
  }
  // Steps whole frames of equal length at the rate given by the test parameter.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / GetParam());
  }
  // Adding a half before the cast rounds to the nearest frame, so a product that falls just short
  // of a whole number does not lose one: 7.4 seconds at 30 frames a second gives 222.
  void Seconds(double s) { Frames(static_cast<int>(s * GetParam() + 0.5)); }
  App app;
  Object* root = nullptr;
  ScrollingCredits* credits = nullptr;
  // Counts calls of onComplete, so a roll reported twice would show as well as one never reported.
  int completed = 0;
};

// The rows are 1, 3 and 1 high, so they start at 0, -1 and -4 and add up to 5. With 10 units
// beyond them at one unit a second the roll lasts 15 seconds, and the checks stand on either side
// of that, at 14.9 and 15.1.
TEST_P(CreditsTest, StacksRowsAndRollsToTheEndAtItsSpeed) {
  root->SetActive(true);
  const auto& kids = root->Children();
  EXPECT_EQ(kids[0]->transform().localPosition(), glm::vec3(0, 0, 0));
  EXPECT_EQ(kids[1]->transform().localPosition(), glm::vec3(0, -1, 0));
  EXPECT_EQ(kids[2]->transform().localPosition(), glm::vec3(0, -4, 0));
  EXPECT_EQ(credits->totalHeight, 5);
  Seconds(7.5);
  EXPECT_NEAR(root->transform().position().y, 7.5f, 0.02f);  // steady: 1 unit a second
  EXPECT_EQ(root->transform().position().x, 2);
  Seconds(7.4);
  EXPECT_EQ(completed, 0);
  Seconds(0.2);
  EXPECT_EQ(completed, 1);
  // The frames have run to 15.1 seconds, yet the position is 15: the roll lands on its end and
  // does not overshoot with the last frame.
  EXPECT_FLOAT_EQ(root->transform().position().y, 15);  // 5 rows and 10 beyond
  EXPECT_FALSE(credits->scrollTween.IsActive());

  // Disabled, it goes back to where it began; enabled again, it rolls again from there.
  credits->SetEnabled(false);
  EXPECT_EQ(root->transform().position(), glm::vec3(2, 0, 0));
  credits->SetEnabled(true);
  Seconds(1);
  EXPECT_NEAR(root->transform().position().y, 1, 0.02f);
  credits->SetEnabled(false);
  Seconds(1);
  EXPECT_EQ(root->transform().position(), glm::vec3(2, 0, 0));  // the roll was stopped, not just paused
}

TEST_P(CreditsTest, RowHeightsComeFromTheNamesAndTheBackgroundRunsItsTimeline) {
  struct Case {
    const char* name;
    float rows;
  };
  // The number must follow "Height x" in that exact case, though a space before it is accepted. A
  // missing or unreadable number, or two heights in one name, falls back to a single row.
  for (Case k :
       {Case{"Plain", 1}, Case{"Team Height x2.5", 2.5f}, Case{"Height x", 1}, Case{"Height xtwo", 1},
        Case{"Height x3 Height x4", 1}, Case{"Height x 2", 2}, Case{"height x2", 1}}) {
    SCOPED_TRACE(k.name);
    Object* child = Object::CreateDetached(k.name);
    credits->childHeight = 2;
    // The factor from the name multiplies childHeight, so with 2 set above, "Team Height x2.5"
    // comes to 5.
    EXPECT_FLOAT_EQ(credits->HeightOf(*child), 2 * k.rows);
  }
  // Put back to 1 before the root is activated, because the rows are measured then and their total
  // sets how long the roll takes.
  credits->childHeight = 1;

  Object* sky = Object::Create("Sky");
  auto* timeline = sky->AddComponent<LightColorController>();
  timeline->targetTime = 0.2f;
  credits->bgController = timeline;
  root->SetActive(true);
  Seconds(15);
  EXPECT_GT(timeline->targetTime, 0.2f);
  // At 15 seconds the rows have finished rolling but the timeline is still on its way; it reaches
  // 1 by 30.2 seconds.
  EXPECT_LT(timeline->targetTime, 1.f);
  Seconds(15.2);
  EXPECT_FLOAT_EQ(timeline->targetTime, 1.f);
}

// Runs each credits test at 30 and at 120 frames a second, so a result that depends on the frame
// length fails at one of them.
INSTANTIATE_TEST_SUITE_P(Screen, CreditsTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---- jitter ----

TEST(ScreenJitterTest, JumpsTenTimesASecondWithinTheScreensShape) {
  App app;
  platform::SetScreenSize({1080, 1920});
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  Object* o = Object::Create("Jitter", canvas);
  o->SetActive(false);
  o->AddComponent<ui::RectTransform>();
  // Only x is set to 2, and this happens before activation, because the behaviour derives its y
  // scale from the x scale.
  o->transform().SetLocalScale({2, 1, 1});
  auto* jitter = o->AddComponent<RandomiseUIPosition>();
  o->SetActive(true);
  // The vertical range is the horizontal one stretched by the screen's shape: 880 * 1920 / 1080 is
  // about 1564.
  float yRange = 880.f * 1920 / 1080;
  // Read after activation, so a move made on enabling is not counted as a jump.
  glm::vec3 last = o->transform().localPosition();
  int jumps = 0;
  float highestY = 0;
  for (int frame = 0; frame < 60; ++frame) {  // one second at 60 frames
    app.Frame(1.0 / 60);
    glm::vec3 p = o->transform().localPosition();
    if (p != last) ++jumps;
    last = p;
    EXPECT_LE(std::abs(p.x), 880.f);
    EXPECT_LE(std::abs(p.y), yRange);
    highestY = std::max(highestY, std::abs(p.y));
    EXPECT_EQ(p.z, 0.f);
  }
  // Ten jumps a second is one every six frames. Nine is accepted because rounding in the summed
  // frame times can push the last one past the loop.
  EXPECT_GE(jumps, 9);
  EXPECT_LE(jumps, 10);
  EXPECT_GT(highestY, 880.f * 0.2f);
  // The y scale is the x scale 2 times 0.75 times width over height, 1080 / 1920, which gives
  // 0.84375.
  EXPECT_NEAR(o->transform().localScale().y, 2 * 0.75f * 1080 / 1920, 1e-5);
  // The layout keeps the jump.
  ui::RebuildLayout();
  EXPECT_EQ(o->transform().localPosition(), last);

  jitter->SetEnabled(false);
  // Half a second is long enough for about five jumps, so an unchanged position shows that
  // disabling stops them.
  for (int frame = 0; frame < 30; ++frame) app.Frame(1.0 / 60);
  EXPECT_EQ(o->transform().localPosition(), last);

  // Without a canvas rectangle it does nothing.
  Object* bare = Object::Create("Bare");
  bare->AddComponent<RandomiseUIPosition>();
  for (int frame = 0; frame < 30; ++frame) app.Frame(1.0 / 60);
  EXPECT_EQ(bare->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(bare->transform().localScale(), glm::vec3(1));
}

// ---- canvas to world ----

TEST(ScreenUiToWorldTest, DropsTheTargetUnderTheElementAndHidesIt) {
  App app;
  platform::SetScreenSize({1280, 720});
  Object* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({3, 1, -10});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  Object* marker = Object::Create("Marker", canvas);
  marker->SetActive(false);
  auto* rect = marker->AddComponent<ui::RectTransform>();
  // With both anchors on one point the element sits at that point of the canvas, whatever the
  // canvas size.
  rect->anchorMin = rect->anchorMax = {0.75f, 0.5f};  // three quarters across, half way up
  Object* seed = Object::Create("Seed");
  seed->SetActive(false);
  marker->AddComponent<UItoWorld>()->target = seed;
  // The marker is still inactive here. The layout has to exist before it is activated, since the
  // target is placed during SetActive and the checks follow with no further frame.
  app.Frame(0.1);  // laid out
  marker->SetActive(true);
  EXPECT_TRUE(seed->ActiveSelf());
  EXPECT_FALSE(marker->ActiveSelf());
  // A quarter of the width right of the middle: 16:9 at height 10 is 17.78 wide.
  EXPECT_NEAR(seed->transform().position().x, 3 + 17.7778f / 4, 1e-3);
  EXPECT_NEAR(seed->transform().position().y, 1, 1e-3);
  // The target lands on the z = 0 plane and not at the camera's depth of -10.
  EXPECT_NEAR(seed->transform().position().z, 0, 1e-3);
}

// ---- word wobble ----

TEST(ScreenWordWobbleTest, SplitsAtSpacesAndBobsEachWordOnItsOwnPath) {
  struct Case {
    const char* text;
    std::vector<int> indexes, lengths;
  };
  // Every space ends a word, so two in a row leave a word of length 0 between them. Positions
  // count characters and not bytes: "é" takes two bytes in UTF-8, yet the "b" after it is at 2.
  for (const Case& k :
       {Case{"in the beginning", {0, 3, 7}, {2, 3, 9}}, Case{"word", {0}, {4}}, Case{"", {0}, {0}},
        Case{"a  b", {0, 2, 3}, {1, 0, 1}}, Case{"é b", {0, 2}, {1, 1}}}) {
    SCOPED_TRACE(k.text);
    std::vector<int> indexes, lengths;
    WordWobble::SplitWords(k.text, indexes, lengths);
    EXPECT_EQ(indexes, k.indexes);
    EXPECT_EQ(lengths, k.lengths);
  }

  App app;
  Object* o = Object::Create("Words");
  auto* text = o->AddComponent<text::TextMesh>();
  text->text = "in the beginning";
  auto* wobble = o->AddComponent<WordWobble>();
  wobble->wobbleFactor = 0.5f;
  wobble->rainbow = Gradient();  // white throughout
  // A copy, not a reference: it has to keep the untouched positions while the wobble moves the
  // text's own vertices.
  std::vector<Vertex> plain = text->Layout().vertices;
  ASSERT_FALSE(plain.empty());
  const auto& chars = text->Layout().characters;
  for (int frame = 1; frame <= 3; ++frame) {
    app.Frame(0.25);
    // Read after the frame, so it is the same time the wobble used for this frame's offset.
    float t = static_cast<float>(clock::Time());
    const std::vector<Vertex>& now = text->Vertices();
    ASSERT_EQ(now.size(), plain.size());
    // The first vertex of each word's first letter: moved from the plain layout by this frame's offset
    // only (the moves do not pile up), its word's phase set by its index.
    for (int w = 0; w < 3; ++w) {
      int v = chars[wobble->wordIndexes[w]].firstVertex;
      // With t = 0.25 and the second word, w = 1, the x offset is 0.5 * sin(1.25 * 3.3), about
      // -0.416. The two axes run at different rates, so a word does not simply circle.
      glm::vec3 want(0.5f * std::sin((t + w) * 3.3f), 0.5f * std::cos((t + w) * 2.5f), 0);
      EXPECT_NEAR(now[v].position.x - plain[v].position.x, want.x, 1e-4);
      EXPECT_NEAR(now[v].position.y - plain[v].position.y, want.y, 1e-4);
    }
  }
}

// ---- safe area ----

class CanvasHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetScreenSize({2400, 1080}); }
  // The helper looks for its SafeArea child when the canvas becomes active, so the child and the
  // other components are added first.
  CanvasHelper* MakeCanvas(const char* name, bool withSafeArea) {
    Object* c = Object::Create(name);
    c->SetActive(false);
    c->AddComponent<ui::Canvas>();
    c->AddComponent<ui::RectTransform>();
    if (withSafeArea) Object::Create("SafeArea", c)->AddComponent<ui::RectTransform>()->Stretch();
    auto* helper = c->AddComponent<CanvasHelper>();
    c->SetActive(true);
    return helper;
  }
  App app;
};

TEST_F(CanvasHelperTest, FitsTheSafeAreaAndTellsOfScreenChangesOnce) {
  platform::detail::SetSafeArea(glm::vec4(120, 0, 2160, 1040));  // a notch at the left, a bar at the top
  CanvasHelper* fitted = MakeCanvas("Fitted", true);
  CanvasHelper* bare = MakeCanvas("Bare", false);
  int changes = 0;
  CanvasHelper::OnResolutionOrOrientationChanged().AddListener(&fitted->object(), [&] { ++changes; });
  ASSERT_TRUE(fitted->safeAreaTransform);
  EXPECT_FALSE(bare->safeAreaTransform);
  EXPECT_EQ(CanvasHelper::Helpers().size(), 2u);
  ui::RectTransform* safe = fitted->safeAreaTransform.get();
  // The anchors are the safe rectangle as fractions of the screen: it starts at 120 / 2400 = 0.05
  // and ends at (120 + 2160) / 2400 = 0.95.
  EXPECT_NEAR(safe->anchorMin.x, 0.05f, 1e-6);
  EXPECT_EQ(safe->anchorMin.y, 0.f);
  EXPECT_NEAR(safe->anchorMax.x, 0.95f, 1e-6);
  EXPECT_NEAR(safe->anchorMax.y, 1040.f / 1080, 1e-6);

  app.Frame(0.1);
  // The first frame reports nothing, because the size the helpers started with is not a change.
  EXPECT_EQ(changes, 0);
  // Turned: a new size (the desktop's way of turning) is told once, though two helpers watch.
  platform::SetScreenSize({1080, 2400});
  // Set before the frame runs, so the new size and the new safe area are taken up together: 2280 /
  // 2400 gives the 0.95 below.
  platform::detail::SetSafeArea(glm::vec4(0, 0, 1080, 2280));
  app.Frame(0.1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(CanvasHelper::LastResolution(), glm::vec2(1080, 2400));
  EXPECT_NEAR(safe->anchorMax.y, 0.95f, 1e-6);
  EXPECT_EQ(safe->anchorMax.x, 1.f);
  app.Frame(0.1);
  EXPECT_EQ(changes, 1);

  // The first helper gone, the next one watches.
  Object::DestroyImmediate(&fitted->object());
  int laterChanges = 0;
  // A second listener, tied to the surviving canvas, because the first was registered with the
  // object just destroyed. The pointer safe belonged to that object too and must not be used from
  // here on.
  CanvasHelper::OnResolutionOrOrientationChanged().AddListener(&bare->object(), [&] { ++laterChanges; });
  EXPECT_EQ(CanvasHelper::Helpers().size(), 1u);
  platform::SetScreenSize({2400, 1080});
  app.Frame(0.1);
  EXPECT_EQ(laterChanges, 1);
}

// ---- sorting layer fields ----

/// Collects load faults; nothing else of loading is needed for a value.
class FaultList final : public LoadContext {
 public:
  // Keeps the message and drops the node, since the test compares text alone.
  void Error(const Node&, std::string message) override { faults.push_back(std::move(message)); }
  void ResolveObject(const Node&, std::string, std::function<void(Object&)>) override {}
  void Later(std::function<void()>) override {}
  std::shared_ptr<void> LoadAsset(const Node&, std::type_index, std::string_view) override { return nullptr; }
  Object* Current() const override { return nullptr; }
  std::vector<std::string> faults;
};

TEST(ScreenSortingLayerTest, AFieldNamingNoSortingLayerIsAFault) {
  struct Case {
    const char* yaml;
    const char* name;  ///< what the field holds after loading
    const char* fault;
  };
  // Names match by exact case. A near miss such as "Forground" also gets a suggestion, and after
  // either fault the field holds Default.
  for (const Case& k : {Case{"layer: Foreground", "Foreground", ""}, Case{"layer: Default", "Default", ""},
                        Case{"layer: Forground", "Default", "did you mean \"Foreground\""},
                        Case{"layer: foreground", "Default", "no sorting layer"}}) {
    SCOPED_TRACE(k.yaml);
    YamlResult r = ParseYaml(k.yaml, "stages/glow.yaml");
    ASSERT_TRUE(r.root) << r.error;
    // Made anew for each case, so the count of one fault below belongs to this case alone.
    FaultList ctx;
    SortingLayerAttribute field;
    for (auto& [key, value] : r.root->Entries()) FieldTraits<SortingLayerAttribute>::Load(value, field, ctx);
    EXPECT_EQ(field.name, k.name);
    if (*k.fault) {
      ASSERT_EQ(ctx.faults.size(), 1u);
      // Looks for a part of the message, so the rest of its wording may change without breaking
      // the test.
      EXPECT_NE(ctx.faults[0].find(k.fault), std::string::npos) << ctx.faults[0];
    } else {
      EXPECT_TRUE(ctx.faults.empty());
    }
  }
}

}  // namespace
}  // namespace kavel
