#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "behaviours/motion/orbiter.h"
#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/physics/layers.h"
#include "engine/platform/events.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_skin.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/ribs/eve_dream_skeleton.h"
#include "minigames/ribs/rythm_game.h"
#include "minigames/ribs/rythm_game_note.h"

namespace kavel {

/// A rib that records when it is warmed up and how far (frame-clock seconds, percentage), then warms up
/// as every rib does.
class RecordingRib : public RythmGameNote {
 public:
  struct Warm {
    double at;
    float percentage;
  };
  std::vector<Warm> warmed;
  void PreLightUp(float percentage, float duration) override {
    warmed.push_back({clock::Time(), percentage});
    RythmGameNote::PreLightUp(percentage, duration);
  }
};

KAVEL_COMPONENT(RecordingRib) { BASE(RythmGameNote); }

namespace {

/// Adam's ribcage made in code: evens down the left, odds down the right, each rib 0.6 below the pair
/// above it, carried by its own bone; and, when asked, Eve's skeleton with her own ribs. The camera shows
/// 72 pixels a world unit.
class RibsTest : public fixtures::LogsByLevel, public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    fixtures::MakeMainCamera();
  }

  RythmGame* MakeGame(int ribCount, std::vector<int> tune) {
    notes.clear();
    Object* adam = Object::Create("Adam");
    adam->SetActive(false);
    game = adam->AddComponent<RythmGame>();
    Object* bones = Object::Create("Bones", adam);
    for (int k = 0; k < ribCount; ++k) {
      const glm::vec3 at(k % 2 == 0 ? -1.f : 1.f, 2 - 0.6f * (k / 2), 0);
      Object* bone = Object::Create("Bone " + std::to_string(k), bones);
      bone->transform().SetLocalPosition(at);
      Object* rib = Object::Create("Rib " + std::to_string(k), adam);
      rib->transform().SetLocalPosition(at);
      rib->AddComponent<SpriteRenderer>();
      rib->AddComponent<CapsuleCollider2D>()->size = {1.6f, 1};
      rib->AddComponent<SpriteSkin>()->rootBone = bone;
      notes.push_back(rib->AddComponent<RecordingRib>());
      game->notes.push_back(notes.back());
    }
    game->tuneIndexes = std::move(tune);
    game->onTapNote.AddListener(game, [this](int i) { taps.push_back(i); });
    game->onMissedNote.AddListener(game, [this] { missedAt.push_back(clock::Time()); });
    adam->SetActive(true);
    return game;
  }

  /// Eve with `ribCount` ribs, each circling her and tilted by 10 degrees more than the one before.
  EveDreamSkeleton* MakeEve(int ribCount, bool withDebris = false) {
    Object* eve = Object::Create("Eve");
    eve->SetActive(false);
    eve->transform().SetPosition(glm::vec3(5, -1, 0));
    eve->AddComponent<SpriteRenderer>();
    skeleton = eve->AddComponent<EveDreamSkeleton>();
    for (int k = 0; k < ribCount; ++k) {
      Object* rib = Object::Create("Eve Rib " + std::to_string(k), eve);
      rib->transform().SetLocalPosition(glm::vec3(0, 1 - 0.3f * k, 0));
      rib->transform().SetLocalEulerAngles(glm::vec3(0, 0, -10.f * (k + 1)));
      rib->AddComponent<SpriteRenderer>();
      auto* orbiter = rib->AddComponent<Orbiter>();
      orbiter->target = eve;
      orbiter->SetEnabled(false);
      skeleton->ribs.push_back(rib);
    }
    if (withDebris) {
      folder.Write("templates/spark.yaml", "name: Spark\nSpriteRenderer: {}\nOrbiter: {}\n");
      skeleton->debrisPrefab = TemplateRef("templates/spark");
    }
    skeleton->adam = game;
    skeleton->onComplete.AddListener(skeleton, [this] { completedAt.push_back(clock::Time()); });
    eve->SetActive(true);
    return skeleton;
  }

  void Frames(int n, int fps) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / fps);
  }
  void Run(double seconds, int fps) { Frames(static_cast<int>(std::lround(seconds * fps)), fps); }
  int ActiveRibs() const {
    int n = 0;
    for (const Ref<Object>& r : skeleton->ribs) n += r->ActiveSelf() ? 1 : 0;
    return n;
  }
  int Fragments() const {
    int n = 0;
    for (Object* c : skeleton->object().Children()) n += c->Name() == "Spark (copy)" && !c->IsDestroyed();
    return n;
  }

  fixtures::ScratchContent folder{"ribs"};
  App app;
  RythmGame* game = nullptr;
  EveDreamSkeleton* skeleton = nullptr;
  std::vector<RecordingRib*> notes;
  std::vector<int> taps;
  std::vector<double> missedAt, completedAt;
};

class RibsAtFrameRate : public RibsTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Fps, RibsAtFrameRate, ::testing::Values(30, 120));

void ExpectColour(const Color& c, const Color& want, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], want[i], 0.05f) << what << ", channel " << i;
}

TEST_F(RibsTest, OnlyMarkersNamedNoteLightARibAndTheLoopMarkerOnlyRestartsTheTune) {
  MakeGame(8, {3, 4});
  struct Case {
    const char* marker;
    bool note;
  } cases[] = {{"Note", true},     {"Note:64", true}, {"Note 3", true},    {"Notes", true},
               {"note:64", false}, {" Note", false},  {"RibsLoop", false}, {"String:2", false},
               {"Not", false},     {"", false}};
  for (const Case& c : cases) EXPECT_EQ(game->IsNoteMarker(c.marker), c.note) << c.marker;

  game->OnStudioTimelineMarker("Note:64");
  EXPECT_TRUE(notes[3]->IsHighlighted());
  EXPECT_EQ(game->noteIndex, 1);
  game->OnStudioTimelineMarker("RibsLoop");
  EXPECT_EQ(game->noteIndex, 0);
  EXPECT_FALSE(notes[4]->IsHighlighted()) << "the loop marker lights nothing";
  game->OnStudioTimelineMarker("Note:67");
  EXPECT_TRUE(notes[3]->IsHighlighted());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Before each rib lights, two ribs of its side warm in turn: the farther half-way, then the nearer fully,
// half a second and a quarter of a second before the rib is due (at once and 0.15 s apart after the loop
// marker, whose first note comes 0.28 s later).
TEST_P(RibsAtFrameRate, AWaveRunsAlongTheRibcageTowardsEachRib) {
  const int fps = GetParam();
  struct Case {
    int ribs, rib, far, near;
  } cases[] = {{8, 0, 4, 2},   {8, 1, 5, 3},  {8, 2, 6, 4}, {8, 3, 7, 5},   {8, 4, 0, 2},
               {8, 5, 1, 3},   {8, 6, 2, 4},  {8, 7, 3, 5}, {12, 7, 11, 9}, {12, 8, 4, 6},
               {12, 11, 7, 9}, {10, 5, 9, 7}, {10, 6, 2, 4}};
  for (const Case& c : cases) {
    // The rib under test is the tune's first entry (its wave follows the loop marker) and its second (its
    // wave follows the first note).
    MakeGame(c.ribs, {c.rib, c.rib});
    Frames(1, fps);
    const double loop = clock::Time();
    game->OnStudioTimelineMarker("RibsLoop");
    Run(0.28, fps);
    const double first = clock::Time();
    game->OnStudioTimelineMarker("Note:1");
    Run(2.17, fps);

    auto warmedAt = [&](int rib, float percentage, double at) {
      for (const RecordingRib::Warm& w : notes[rib]->warmed)
        if (w.percentage == percentage && std::abs(w.at - at) <= 1.5 / fps) return true;
      return false;
    };
    const std::string what = fmt::format("rib {} of {}", c.rib, c.ribs);
    EXPECT_TRUE(warmedAt(c.far, 0.5f, loop)) << what;
    EXPECT_TRUE(warmedAt(c.near, 1, loop + 0.15)) << what;
    EXPECT_TRUE(warmedAt(c.far, 0.5f, first + 2.17 - 0.5)) << what;
    EXPECT_TRUE(warmedAt(c.near, 1, first + 2.17 - 0.25)) << what;
    int warms = 0;
    for (RecordingRib* n : notes) warms += static_cast<int>(n->warmed.size());
    EXPECT_EQ(warms, 4) << what;
    game->object().SetActive(false);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A lit rib can be tapped until it goes out 2.2 s later (0.2 s to blue, 2 s back to white); untapped, it
// is missed then. A wave that warms it first puts it out silently.
TEST_P(RibsAtFrameRate, ALitRibCanBeTappedUntilItGoesOut) {
  const int fps = GetParam();
  MakeGame(8, {0, 1, 2});
  Object* glow = Object::Create("Glow", &notes[0]->object());
  auto* glowSprite = glow->AddComponent<SpriteRenderer>();
  Object* hidden = Object::Create("Hidden", &notes[0]->object());
  auto* hiddenSprite = hidden->AddComponent<SpriteRenderer>();
  hidden->SetActive(false);
  EXPECT_EQ(notes[0]->object().Layer(), layer::kIgnoreRaycast) << "out of reach of taps until lit";
  Frames(1, fps);

  const double lit = clock::Time();
  game->OnStudioTimelineMarker("Note:1");
  EXPECT_TRUE(notes[0]->IsHighlighted());
  EXPECT_EQ(notes[0]->object().Layer(), layer::kDefault);
  Run(0.2, fps);
  Frames(1, fps);
  ExpectColour(notes[0]->GetComponent<SpriteRenderer>()->color, {0, 0, 1, 1}, "lit");
  ExpectColour(glowSprite->color, {0, 0, 1, 1}, "its active child");
  ExpectColour(hiddenSprite->color, {1, 1, 1, 1}, "its inactive child");
  Run(1.85, fps);
  EXPECT_TRUE(notes[0]->IsHighlighted());
  EXPECT_TRUE(missedAt.empty());
  Run(0.3, fps);
  EXPECT_FALSE(notes[0]->IsHighlighted());
  EXPECT_EQ(notes[0]->object().Layer(), layer::kIgnoreRaycast);
  ASSERT_EQ(missedAt.size(), 1u);
  EXPECT_NEAR(missedAt[0] - lit, 2.2, 1.5 / fps);
  ExpectColour(notes[0]->GetComponent<SpriteRenderer>()->color, {1, 1, 1, 1}, "gone out");

  // Tapped while lit: taken, and not missed when it goes out.
  game->OnStudioTimelineMarker("Note:2");
  Run(1, fps);
  notes[1]->OnTap();
  EXPECT_EQ(taps, (std::vector<int>{1}));
  Run(1.5, fps);
  EXPECT_FALSE(notes[1]->IsHighlighted());
  EXPECT_EQ(missedAt.size(), 1u);

  // Warmed while lit: out at once, never missed. The warm-up tints towards cyan by its percentage.
  game->OnStudioTimelineMarker("Note:3");
  Run(1, fps);
  notes[2]->PreLightUp(0.5f, 0.05f);
  EXPECT_FALSE(notes[2]->IsHighlighted());
  Run(0.05, fps);
  Frames(1, fps);
  ExpectColour(notes[2]->GetComponent<SpriteRenderer>()->color, {0.5f, 1, 1, 1}, "warmed half-way");
  notes[3]->PreLightUp(4, 0.05f);
  Run(0.05, fps);
  Frames(1, fps);
  ExpectColour(notes[3]->GetComponent<SpriteRenderer>()->color, {0, 1, 1, 1}, "warmed past the full");
  Run(3, fps);
  EXPECT_EQ(missedAt.size(), 1u);
  ExpectColour(notes[2]->GetComponent<SpriteRenderer>()->color, {1, 1, 1, 1}, "back to white");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// At 72 pixels a unit a rib 2 units either side of its middle spans 288 pixels: it is widened to 403.29,
// every rib alike from the first rib's size, once per enabling. One that spans more stays as it is.
TEST_F(RibsTest, TheRibTapAreasWidenToAFingersSpanOnTheFirstNote) {
  struct Case {
    float halfLength;
    float factor;  // 1: unchanged
  } cases[] = {{2, 403.2886f / 288}, {1, 403.2886f / 144}, {2.8007f, 1}, {3, 1}};
  for (const Case& c : cases) {
    MakeGame(8, {5, 6});
    notes[0]->GetComponent<CapsuleCollider2D>()->size = {c.halfLength, 0.5f};
    notes[3]->GetComponent<CapsuleCollider2D>()->size = {9, 9};
    game->OnStudioTimelineMarker("Note:1");
    EXPECT_TRUE(game->hasResizedRibs);
    const glm::vec2 want = glm::vec2(c.halfLength, 0.5f) * c.factor;
    for (int k : {0, 3, 7}) {
      const glm::vec2 size = notes[k]->GetComponent<CapsuleCollider2D>()->size;
      if (c.factor == 1 && k != 0) continue;  // unchanged: each keeps its own
      EXPECT_NEAR(size.x, want.x, 1e-4) << c.halfLength << " rib " << k;
      EXPECT_NEAR(size.y, want.y, 1e-4) << c.halfLength << " rib " << k;
    }
    if (c.factor == 1) {
      EXPECT_EQ(notes[3]->GetComponent<CapsuleCollider2D>()->size, glm::vec2(9, 9));
    }

    // Not again until the game is enabled anew.
    notes[0]->GetComponent<CapsuleCollider2D>()->size = {c.halfLength, 0.5f};
    game->OnStudioTimelineMarker("Note:2");
    EXPECT_EQ(notes[0]->GetComponent<CapsuleCollider2D>()->size, glm::vec2(c.halfLength, 0.5f));
    game->SetEnabled(false);
    game->SetEnabled(true);
    EXPECT_FALSE(game->hasResizedRibs);
    game->OnStudioTimelineMarker("Note:1");
    EXPECT_NEAR(notes[0]->GetComponent<CapsuleCollider2D>()->size.x, want.x, 1e-4);
    game->object().SetActive(false);
  }
  EXPECT_TRUE(Logged("Rib Rib 0 screen width is 288"));
}

// The mended fault: a rib lit again while its bone still swings from the last jiggle (two notes close
// together, a tap on the ribcage) must not leave the bone swollen or shrunk.
TEST_P(RibsAtFrameRate, JigglesSwingTheRibsBonesAndLeaveThemAtRest) {
  const int fps = GetParam();
  MakeGame(8, {0, 0, 0, 0});
  Object& bone = *notes[0]->GetComponent<SpriteSkin>()->rootBone;
  game->OnStudioTimelineMarker("Note:1");
  Frames(2, fps);
  EXPECT_NE(bone.transform().localScale(), glm::vec3(1)) << "a lit rib jiggles";
  game->OnStudioTimelineMarker("Note:2");
  Frames(3, fps);
  game->OnStudioTimelineMarker("Note:3");
  Run(0.5, fps);
  EXPECT_EQ(bone.transform().localScale(), glm::vec3(1));

  // The whole ribcage, from the lowest pair up, a rib every 0.075 s; rib 1 last.
  std::vector<int> order;
  game->JiggleRibs();
  game->JiggleRibs();  // twice at once: still every bone back at rest
  for (int frame = 0; frame < fps; ++frame) {
    for (int k = 0; k < 8; ++k) {
      Object& b = *notes[k]->GetComponent<SpriteSkin>()->rootBone;
      if (tween::CountOf(b) > 0 && std::find(order.begin(), order.end(), k) == order.end())
        order.push_back(k);
    }
    Frames(1, fps);
  }
  EXPECT_EQ(order, (std::vector<int>{6, 7, 4, 5, 2, 3, 0, 1}));
  for (RecordingRib* n : notes)
    EXPECT_EQ(n->GetComponent<SpriteSkin>()->rootBone->transform().localScale(), glm::vec3(1)) << n->Name();

  // A rib with no bone is simply not jiggled.
  notes[0]->GetComponent<SpriteSkin>()->rootBone = nullptr;
  game->OnStudioTimelineMarker("Note:4");
  game->JiggleRibs();
  Run(1, fps);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RibsTest, ARibcageOfFewerThanEightRibsIsRefused) {
  std::vector<std::string> loadErrors;
  Assets::Get().SetErrorSink([&](const std::string& line) { loadErrors.push_back(line); });
  auto stage = [](int ribs) {
    std::string s =
        "name: Adam\nchildren:\n  - name: Game\n    RythmGame:\n      tuneIndexes: [0]\n      notes: [";
    for (int k = 0; k < ribs; ++k) s += fmt::format("{}../R{}", k ? ", " : "", k);
    s += "]\n";
    for (int k = 0; k < ribs; ++k) s += fmt::format("  - {{name: R{}, RythmGameNote: {{}}}}\n", k);
    return s;
  };
  folder.Write("stages/ribs.yaml", stage(7));
  EXPECT_FALSE(Assets::Get().Load<Template>("stages/ribs"));
  ASSERT_EQ(loadErrors.size(), 1u);
  EXPECT_NE(loadErrors[0].find("the ribcage has 7 ribs; the waves and the jiggle need at least 8"),
            std::string::npos)
      << loadErrors[0];
  Assets::Get().UnloadUnused();
  loadErrors.clear();
  folder.Write("stages/ribs.yaml", stage(8));
  EXPECT_TRUE(Assets::Get().Load<Template>("stages/ribs"));
  EXPECT_TRUE(loadErrors.empty()) << loadErrors.front();
}

// The mended fault: energy added in float steps of 100 / tune length falls a hair short of 100 for many
// lengths (6, 13, 15, 21, ...), and a hair short of a whole rib's worth for others, so that the skeleton
// never completed or a catch brought a fragment where a rib was due. As many catches as the tune is long
// complete it, for every length and every number of Eve's ribs; not one fewer.
TEST_F(RibsTest, AsManyCatchesAsTheTuneIsLongCompleteTheSkeleton) {
  for (int ribs : {1, 5, 7, 8, 9, 11, 12}) {
    for (int length = 1; length <= 48; ++length) {
      std::vector<int> tune;
      for (int i = 0; i < length; ++i) tune.push_back(i % 8);
      MakeGame(8, tune);
      MakeEve(ribs);
      completedAt.clear();
      const std::string what = fmt::format("{} ribs, a tune of {}", ribs, length);
      for (int catches = 1; catches < length; ++catches) {
        skeleton->CreateRib(catches % std::min(ribs, 8));
        if (length == ribs) {
          EXPECT_EQ(ActiveRibs(), catches) << what << ": every catch brings a rib";
        }
      }
      EXPECT_LT(skeleton->totalEnergy, 100) << what;
      EXPECT_TRUE(completedAt.empty()) << what;
      skeleton->CreateRib(0);
      EXPECT_EQ(skeleton->totalEnergy, 100) << what;
      EXPECT_EQ(completedAt.size(), 1u) << what;
      EXPECT_EQ(ActiveRibs(), ribs) << what;
      EXPECT_FALSE(game->enabled()) << what << ": the game stops";
      game->object().SetActive(false);
      skeleton->object().SetActive(false);
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(RibsAtFrameRate, ACaughtRibFliesFromAdamAroundEveAndHomeAsEveAppears) {
  const int fps = GetParam();
  MakeGame(8, {1, 2, 0});
  MakeEve(3);
  skeleton->onComplete.AddListener(skeleton, [this] { skeleton->MaterialiseEve(); });
  Material* material = skeleton->GetComponent<SpriteRenderer>()->sharedMaterial.get();
  ASSERT_EQ(material, skeleton->eveMaterial.get()) << "Eve's own sprite's own material";
  EXPECT_EQ(material->GetFloat("_DissolveAmount"), 1);
  EXPECT_EQ(ActiveRibs(), 0);
  std::vector<glm::vec3> home;
  for (const Ref<Object>& r : skeleton->ribs) home.push_back(r->transform().position());

  skeleton->CreateRib(1);
  Object& first = *skeleton->ribs[0];
  EXPECT_TRUE(first.ActiveSelf());
  EXPECT_EQ(first.transform().position(), notes[1]->transform().position()) << "it starts from Adam's rib";
  EXPECT_TRUE(first.GetComponent<Orbiter>()->enabled());
  ASSERT_EQ(skeleton->ribPositions.size(), 1u);
  EXPECT_EQ(skeleton->ribPositions[0].position, home[0]);
  EXPECT_NEAR(skeleton->ribAngles[0], 350, 1e-3);
  EXPECT_TRUE(Logged("Storing rib angle 350 for rib 0 (Eve Rib 0)"));
  Run(1, fps);
  EXPECT_NE(first.transform().position(), notes[1]->transform().position()) << "it circles Eve";

  skeleton->CreateRib(2);
  Run(0.5, fps);
  const double before = clock::Time();
  skeleton->CreateRib(0);
  ASSERT_EQ(completedAt.size(), 1u);
  EXPECT_FALSE(game->enabled());
  for (const Ref<Object>& r : skeleton->ribs) EXPECT_FALSE(r->GetComponent<Orbiter>()->enabled());
  const double home_at = skeleton->targetAssemblyTime;
  EXPECT_GT(home_at - before, 3) << "the flight is four seconds a unit";

  // Eve is whole just as the last rib arrives: dissolving still a second before, not at all after.
  Run(home_at - 1 - clock::Time(), fps);
  EXPECT_GT(material->GetFloat("_DissolveAmount"), 0.05f);
  Run(home_at + 0.1 - clock::Time(), fps);
  EXPECT_EQ(material->GetFloat("_DissolveAmount"), 0);
  for (size_t k = 0; k < 3; ++k) {
    const Transform& t = skeleton->ribs[k]->transform();
    EXPECT_NEAR(glm::distance(t.position(), home[k]), 0, 1e-3) << k;
    EXPECT_NEAR(t.localEulerAngles().z, 360 - 10.f * (k + 1), 0.05f) << k;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A tune longer than Eve's ribs: catches between ribs bring fragments, which circle, fade and go. A miss
// before the first rib's worth sends the first rib tumbling, and a later catch brings it back.
TEST_P(RibsAtFrameRate, ALongerTuneBringsFragmentsAndMissesSendRibsTumbling) {
  const int fps = GetParam();
  MakeGame(8, {0, 1, 2, 3, 4, 5});
  MakeEve(3, true);
  Object& first = *skeleton->ribs[0];
  skeleton->CreateRib(2);  // 16.7: the first rib comes
  EXPECT_EQ(ActiveRibs(), 1);
  const glm::vec3 from = first.transform().position();
  skeleton->OnMissedNote();
  EXPECT_EQ(skeleton->missedNotes, 1);
  Run(1, fps);
  EXPECT_LT(first.transform().position().y, from.y - 1) << "it tumbles";
  Run(1.1, fps);
  EXPECT_FALSE(first.ActiveSelf());
  EXPECT_EQ(skeleton->totalEnergy, 100.f / 6) << "a miss costs no energy";

  skeleton->CreateRib(2);  // 33.3: still one rib's worth, and the first rib is gone: it comes back
  EXPECT_TRUE(first.ActiveSelf());
  EXPECT_EQ(first.GetComponent<SpriteRenderer>()->color, Color(1, 1, 1, 1));
  EXPECT_EQ(skeleton->missedNotes, 0);
  EXPECT_EQ(skeleton->ribPositions.size(), 1u) << "its place was kept";
  skeleton->CreateRib(2);  // 50: a fragment
  EXPECT_EQ(Fragments(), 1);
  skeleton->OnMissedNote();  // one rib's worth: the first rib stays
  Run(2.5, fps);
  EXPECT_TRUE(first.ActiveSelf());
  skeleton->CreateRib(2);  // 66.7: the second rib
  EXPECT_EQ(ActiveRibs(), 2);
  EXPECT_EQ(Fragments(), 1);
  Run(12, fps);
  EXPECT_EQ(Fragments(), 0) << "a faded fragment goes";

  // Catches that name no rib of Adam's, or none of Eve's, are ignored.
  for (int rib : {-1, 3, 8}) skeleton->CreateRib(rib);
  EXPECT_EQ(skeleton->totalEnergy, 400.f / 6);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The mended fault: a rib still tumbling from a miss when the skeleton completes would vanish as its fall
// ends, leaving a gap in the finished skeleton. It comes home like the others.
TEST_P(RibsAtFrameRate, ARibTumblingAsTheSkeletonCompletesComesHomeAllTheSame) {
  const int fps = GetParam();
  MakeGame(8, {0, 1, 2, 3, 4, 5});
  MakeEve(3);
  Object& first = *skeleton->ribs[0];
  const glm::vec3 home = first.transform().position();
  skeleton->CreateRib(1);
  skeleton->OnMissedNote();
  Run(0.5, fps);
  for (int i = 0; i < 5; ++i) skeleton->CreateRib(1);
  ASSERT_EQ(completedAt.size(), 1u);
  Run(skeleton->targetAssemblyTime - clock::Time() + 0.5, fps);
  EXPECT_TRUE(first.ActiveSelf());
  EXPECT_NEAR(glm::distance(first.transform().position(), home), 0, 1e-3);
  EXPECT_NEAR(first.GetComponent<SpriteRenderer>()->color.w, 1, 1e-4);
}

// A tune shorter than Eve's ribs: the ribs never caught fade in at their own places as it completes. A
// tune as long as the ribs: a miss sends no rib tumbling.
TEST_P(RibsAtFrameRate, RibsNeverCaughtFadeInAtTheirPlaces) {
  const int fps = GetParam();
  MakeGame(8, {0, 1});
  MakeEve(4);
  skeleton->CreateRib(0);
  skeleton->CreateRib(1);
  ASSERT_EQ(completedAt.size(), 1u);
  EXPECT_EQ(ActiveRibs(), 4);
  Object& last = *skeleton->ribs[3];
  EXPECT_EQ(last.GetComponent<SpriteRenderer>()->color.w, 0);
  const glm::vec3 at = last.transform().position();
  Run(1.1, fps);
  EXPECT_EQ(last.GetComponent<SpriteRenderer>()->color.w, 1);
  EXPECT_EQ(last.transform().position(), at);

  MakeGame(8, {0, 1, 2, 3});
  MakeEve(4);
  for (int rib : {0, 1, 2}) {
    skeleton->CreateRib(rib);
    skeleton->OnMissedNote();
  }
  Run(2.5, fps);
  EXPECT_EQ(ActiveRibs(), 3);
}

}  // namespace
}  // namespace kavel
