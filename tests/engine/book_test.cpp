/*
 * Tests the page-curling book at two levels: first the bare geometry, where a held corner gives a
 * fold line and triangles are cut along a line, then a whole book on a canvas, driven frame by
 * frame. The geometry works in book space, with the origin at the bottom of the spine and y
 * pointing up. The fixture's book is centred on its screen, so adding (500, 100) takes a book
 * point to the screen. Flips, queued pointer events and the automatic flipper advance as Frames
 * runs the app, so the frame counts are chosen to fit the durations under test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/book/book_auto_flip.h"
#include "engine/book/page_curl_book.h"
#include "engine/book/page_fold.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kavel {
namespace {

using book::PageCurlBook;
using platform::PointerPhase;

TEST(PageFoldTest, TheHeldCornerStaysWithinReachAndTheFoldMirrorsItOntoTheHand) {
  const glm::vec2 size(400, 600);
  // The page's diagonal, about 721.1, is the farthest a corner can lie from the spine's opposite
  // end, since paper does not stretch.
  const float diagonal = std::sqrt(400.f * 400 + 600 * 600);
  struct Case {
    glm::vec2 corner, wanted;
  };
  for (Case c : std::vector<Case>{{{400, 0}, {150, 80}},
                                  {{400, 0}, {-900, 300}},   // far past the spine
                                  {{400, 0}, {200, -500}},   // pulled down off the book
                                  {{400, 600}, {100, 900}},  // a top corner, pulled up
                                  {{-400, 0}, {500, 40}}}) {
    SCOPED_TRACE(testing::Message() << c.corner.x << "," << c.corner.y << " to " << c.wanted.x << ","
                                    << c.wanted.y);
    // Reach turns the wanted point into one the paper allows: {-900, 300} is about 949 from the
    // spine's near end {0, 0}, so the corner has to come back to within 400 of it.
    glm::vec2 held = book::Reach(c.corner, c.wanted, size);
    // The ends swap with the corner: a bottom one (y = 0) has {0, 0} near and {0, 600} far, a top
    // one (y = 600) the reverse.
    glm::vec2 nearEnd(0, c.corner.y), farEnd(0, size.y - c.corner.y);
    EXPECT_LE(glm::length(held - nearEnd), size.x + 0.01f) << "joined at the spine's near end";
    EXPECT_LE(glm::length(held - farEnd), diagonal + 0.01f) << "and at its far end";
    auto fold = book::FoldFor(c.corner, held);
    ASSERT_TRUE(fold);
    // The third component of 1 lets the matrix's translation act, which a mirror line that misses
    // the origin needs.
    glm::vec2 mirrored = glm::vec2(fold->Mirror() * glm::vec3(c.corner, 1));
    EXPECT_NEAR(glm::length(mirrored - held), 0, 0.01f) << "the corner folds over onto the hand";
    EXPECT_TRUE(fold->Lifted(c.corner));
  }
  EXPECT_FALSE(book::FoldFor({400, 0}, {400, 0})) << "a page at rest has no fold";
  // A whole turn folds at the spine, and the flip path rises in between.
  glm::vec2 end = book::FlipPath({400, 0}, 1, size);
  EXPECT_NEAR(end.x, -400, 0.01f);
  EXPECT_NEAR(end.y, 0, 0.01f);
  EXPECT_GT(book::FlipPath({400, 0}, 0.5f, size).y, 0);
  // Between x = 400 and x = -400 a hand at x = 0 is half way, and its height of 30 does not change
  // that.
  EXPECT_NEAR(book::TurnProgress({400, 0}, {0, 30}), 0.5f, 1e-5f);
}

TEST(ClipRegionTest, ATriangleCutByALineKeepsItsSideWithItsTextureCarriedAlong) {
  std::vector<Vertex> quad = {{{0, 0, 0}, {0, 0}, {1, 1, 1, 1}},
                              {{100, 0, 0}, {1, 0}, {1, 1, 1, 1}},
                              {{100, 100, 0}, {1, 1}, {1, 1, 1, 1}},
                              {{0, 100, 0}, {0, 1}, {1, 1, 1, 1}}};
  std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  std::vector<Vertex> out;
  std::vector<uint32_t> outIndices;
  // Keep x <= 40.
  ui::HalfPlane left{{1, 0}, 40};
  ui::ClipTriangles(quad, indices, std::span(&left, 1), out, outIndices);
  ASSERT_FALSE(outIndices.empty());
  float area = 0;
  for (size_t t = 0; t < outIndices.size(); t += 3) {
    glm::vec2 a(out[outIndices[t]].position), b(out[outIndices[t + 1]].position),
        c(out[outIndices[t + 2]].position);
    // The cross product is twice the signed area, and abs makes the winding irrelevant. The strip
    // kept is 40 by 100, so the pieces must add up to 4000; a gap or a doubled piece would show in
    // the sum.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
  }
  EXPECT_NEAR(area, 4000, 0.5f);
  for (const Vertex& v : out) {
    EXPECT_LE(v.position.x, 40.001f);
    EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5f) << "texture coordinates follow the cut";
  }
  // Both sides cut away: nothing is left.
  ui::HalfPlane both[2] = {{{1, 0}, 40}, {{-1, 0}, -60}};
  // The planes ask for x <= 40 and -x <= -60, that is x >= 60, which no point meets. The vectors
  // still hold the first cut's triangles, so this also needs ClipTriangles to replace the index
  // list instead of appending to it.
  ui::ClipTriangles(quad, indices, both, out, outIndices);
  EXPECT_TRUE(outIndices.empty());
}

/// An open book of three papers, 800 x 600 on a 1000 x 800 screen, each page an image.
class BookTest : public ::testing::Test {
 protected:
  // The centred book covers x from 100 to 900 and y from 100 to 700, with the spine at x = 500.
  // The screen positions written out in the tests below depend on these sizes.
  void SetUp() override {
    platform::SetScreenSize({1000, 800});
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Object* o = Object::Create("Book", canvas);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->sizeDelta = {800, 600};
    for (int i = 0; i < 3; ++i) {
      book::Paper p;
      p.Front = Page(o, "Front " + std::to_string(i));
      p.Back = Page(o, "Back " + std::to_string(i));
      papers.push_back(p);
    }
    for (const char* name : {"Shadow Under", "Shadow Over"}) {
      Object* s = Object::Create(name, o);
      s->AddComponent<ui::RectTransform>();
      s->AddComponent<ui::Image>();
      shadows.push_back(Ref<Object>(s));
    }
    book = o->AddComponent<PageCurlBook>();
    // Papers, shadows and flip time are in place before Initialise runs. Tests that write
    // currentPaper call it again to start afresh from that paper.
    book->papers = papers;
    book->pageShadows = shadows;
    book->flipTime = 0.5f;
    book->Initialise();
    Frames(1);
  }
  Ref<Object> Page(Object* parent, std::string name) {
    Object* page = Object::Create(std::move(name), parent);
    page->AddComponent<ui::RectTransform>();
    page->AddComponent<ui::Image>();
    return Ref<Object>(page);
  }
  // The time is simulated: at the default step 60 frames make one second, however long they take
  // to run.
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) app.Frame(dt);
  }
  // Goes by the clip state's hidden flag, so a page that a fold cuts only in part still counts as
  // shown.
  static bool Shown(const Ref<Object>& page) { return !ui::EffectiveClip(*page).hidden; }
  // The names come in paper order, front before back, and expected lists have to be written in
  // that order.
  std::vector<std::string> ShownPages() const {
    std::vector<std::string> out;
    for (const book::Paper& p : papers) {
      if (Shown(p.Front)) out.push_back(p.Front->Name());
      if (Shown(p.Back)) out.push_back(p.Back->Name());
    }
    return out;
  }
  // Only queues the event; a call to Frames has to follow before the book can react.
  void Push(PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({0, phase, at, false});
  }

  // Declared first, so it exists before SetUp creates objects and is destroyed after the
  // references below.
  App app;
  std::vector<book::Paper> papers;
  std::vector<Ref<Object>> shadows;
  PageCurlBook* book = nullptr;
};

TEST_F(BookTest, AtRestOnlyTheOpenSpreadShowsAndTakesTheTouch) {
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Front 0"})) << "closed: the cover alone";
  // With currentPaper at n, the spread is the back of paper n - 1 and the front of paper n. The
  // field is written directly here, so RefreshPages has to bring the pages into line.
  book->currentPaper = 2;
  book->RefreshPages();
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back 1", "Front 2"}));
  // The left page lies over the left half of the book, the right page over the right.
  Frames(1);
  ui::Rect left = papers[1].Back->GetComponent<ui::RectTransform>()->WorldRect();
  ui::Rect right = papers[2].Front->GetComponent<ui::RectTransform>()->WorldRect();
  EXPECT_NEAR(left.min.x, 100, 0.5f);
  EXPECT_NEAR(left.max.x, 500, 0.5f);
  EXPECT_NEAR(right.min.x, 500, 0.5f);
  EXPECT_NEAR(right.max.x, 900, 0.5f);
  // A hidden page lying under the shown one takes no touch.
  EXPECT_EQ(ui::Raycast({700, 400}), papers[2].Front.get());
  EXPECT_EQ(ui::Raycast({300, 400}), papers[1].Back.get());
}

TEST_F(BookTest, AFlipTurnsOnePaperAtAnyFrameRateAndAFlipAskedForMeanwhileIsRefused) {
  for (float fps : {30.f, 120.f}) {
    SCOPED_TRACE(fps);
    book->currentPaper = 0;
    book->Initialise();
    int flips = 0;
    Object* listener = Object::Create("Listener");
    book->onFlip.AddListener(listener, [&] { ++flips; });
    ASSERT_TRUE(book->FlipForward());
    // Two quick taps: the second one, while the first page turns, is not taken.
    EXPECT_FALSE(book->FlipForward());
    EXPECT_FALSE(book->FlipBackward());
    // flipTime is 0.5 seconds. At 30 fps this runs 7 frames (0.23 s) and the next step 9 more
    // (0.53 s in all); at 120 fps it is 30 and then 36 (0.55 s). Both rates are thus checked once
    // before the end and once after it.
    Frames(static_cast<int>(0.25f * fps), 1 / fps);
    EXPECT_TRUE(book->IsTurning());
    EXPECT_EQ(book->currentPaper, 0);
    Frames(static_cast<int>(0.3f * fps), 1 / fps);
    EXPECT_FALSE(book->IsTurning());
    EXPECT_EQ(book->currentPaper, 1);
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back 0", "Front 1"}));
    // The handler captures this iteration's flips by reference while the book's event lives on, so
    // its owner goes before flips leaves scope.
    Object::DestroyImmediate(listener);
  }
  // At the ends there is nothing to turn.
  book->currentPaper = 3;
  book->Initialise();
  EXPECT_FALSE(book->FlipForward());
  // The limit is a paper index: with paper 1 next and 0 the last that may turn, forward is
  // refused, while paper 0 can still turn back.
  book->lastFlippablePaper = 0;
  book->currentPaper = 1;
  EXPECT_FALSE(book->FlipForward()) << "the paper after the last flippable one stays";
  EXPECT_TRUE(book->FlipBackward());
  Frames(60);
  book->lastFlippablePaper = -1;  // a book of nothing but its closing paper
  EXPECT_FALSE(book->FlipForward()) << "none turns";
}

TEST_F(BookTest, HalfWayThroughATurnThePageFoldsWithItsBackOverTheLiftedPart) {
  // The argument replaces the fixture's flipTime of 0.5 with one second, so 30 frames are half of
  // the turn.
  ASSERT_TRUE(book->FlipForward(1));
  Frames(30);  // half of it
  ASSERT_TRUE(book->IsTurning());
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Front 0", "Back 0", "Front 1"}));
  ui::ClipState flat = ui::EffectiveClip(*papers[0].Front);
  ui::ClipState lifted = ui::EffectiveClip(*papers[0].Back);
  ASSERT_EQ(flat.planeCount, 1);
  ASSERT_EQ(lifted.planeCount, 1);
  // The spine side of the cover stays, its outer edge has lifted.
  EXPECT_TRUE(flat.Keeps({510, 300}));
  EXPECT_FALSE(flat.Keeps({890, 300}));
  // The back is the cover's other side: its outer corner (the left page's bottom left) is carried to where
  // the cover's corner is held, and the points of the fold stay where they are.
  auto at = [&](glm::vec2 p) { return glm::vec2(lifted.screenTransform * glm::vec4(p, 0, 1)); };
  glm::vec2 held = book::FlipPath({400, 0}, 0.5f, {400, 600});
  // At rest the back lies on the left half, so its outer bottom corner is at screen (100, 100),
  // the mirror image of the cover's (900, 100) across the spine.
  glm::vec2 corner = at({100, 100});
  EXPECT_NEAR(corner.x, 500 + held.x, 1);
  EXPECT_NEAR(corner.y, 100 + held.y, 1);
  // The fold passes through the midpoint of corner and hand, which with the hand above the spine
  // is ((400 + 0) / 2, held.y / 2). On screen that is x = 700, and its mirror image across the
  // spine is x = 300.
  glm::vec2 onFold = at({300, 100 + held.y / 2});  // the back of the cover's point (200, held.y / 2)
  EXPECT_NEAR(onFold.x, 700, 1);
  EXPECT_NEAR(onFold.y, 100 + held.y / 2, 1);
  EXPECT_TRUE(lifted.Keeps(corner)) << "what is drawn of the back lies on the flat side of the fold";
  // Both shadows show, on either side of the fold.
  EXPECT_TRUE(Shown(shadows[0]));
  EXPECT_TRUE(Shown(shadows[1]));
  Frames(40);
  EXPECT_FALSE(Shown(shadows[0])) << "gone with the turn";
}

TEST_F(BookTest, AFingerCarriesThePageOverOrLetsItFallBack) {
  struct Case {
    const char* name;
    glm::vec2 from, to;
    int paper;
  };
  for (Case c : std::vector<Case>{{"carried past the spine", {880, 200}, {300, 220}, 1},
                                  {"let go short of it", {880, 200}, {700, 220}, 0},
                                  {"a tap on the edge", {880, 200}, {880, 200}, 1},
                                  {"a tap in the middle of the page", {650, 400}, {650, 400}, 0}}) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left paper 1 open, so each case starts again from the closed book.
    book->currentPaper = 0;
    book->Initialise();
    Push(PointerPhase::Down, c.from);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      // Ten steps, one per frame, give the book a path to follow. For a tap the difference is zero
      // and the moves repeat the same point.
      Push(PointerPhase::Move, c.from + (c.to - c.from) * (i / 10.f));
      Frames(1);
    }
    if (c.from != c.to) {
      EXPECT_TRUE(book->IsTurning()) << "the page follows the finger";
    }
    Push(PointerPhase::Up, c.to);
    // One second is enough for the page to finish turning or to fall back, as flipTime is 0.5.
    Frames(60);
    EXPECT_FALSE(book->IsTurning());
    EXPECT_EQ(book->currentPaper, c.paper);
  }
}

TEST_F(BookTest, TheAutomaticFlipperTurnsPageByPageAndSaysWhenItIsThere) {
  auto* flipper = book->object().AddComponent<book::BookAutoFlip>();
  EXPECT_EQ(flipper->PaperCount(), 3);
  EXPECT_FALSE(flipper->FireFlipFinished()) << "nobody listens yet";
  int finished = 0, flips = 0;
  flipper->onFlipFinished.AddListener(nullptr, [&] { ++finished; });
  book->onFlip.AddListener(nullptr, [&] { ++flips; });
  // Three papers at 0.2 + 0.1 come to 0.9 at most, inside the second that 60 frames simulate.
  flipper->FlipToPaper(3, 0.2f, 0.1f, true);
  Frames(60);
  EXPECT_EQ(book->currentPaper, 3);
  EXPECT_EQ(flips, 3);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(flipper->enabled()) << "it switches itself off at the end when asked";
  // Back to the cover, past a limit of the book that it respects.
  book->lastFlippablePaper = 1;
  // The last run switched the flipper off, so FlipToPaper has to set it going again. The limit
  // does not bind backward turns: paper 2 turns back although it lies beyond 1.
  flipper->FlipToPaper(0, 0.05f, 0, false);
  Frames(30);
  EXPECT_EQ(book->currentPaper, 0);
  EXPECT_EQ(finished, 2);
  // Five turns are asked for, but only papers 0 and 1 may turn. Stopping early at the limit still
  // counts as finishing.
  flipper->StartFlipping(5);
  Frames(30);
  EXPECT_EQ(book->currentPaper, 2) << "as far as the last flippable paper allows";
  EXPECT_EQ(finished, 3);
  EXPECT_TRUE(flipper->FireFlipFinished());
  EXPECT_EQ(finished, 4);
}

}  // namespace
}  // namespace kavel
