/*
 * Checks words that fade or swirl, the walk over a suggestion list, and selection by finger, by
 * driving a whole app one frame at a time. MakeWord builds an inactive word, the test sets its
 * fields and activates it, and Play then advances game time. Words that finish add their object's
 * name to the shared list ended, which is how a test sees the end of a word whose object is
 * already gone. Tests that depend on timing run at two frame rates, and their tolerances allow
 * about one frame of movement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/text_mesh.h"
#include "engine/touch/select_by_finger.h"
#include "journal/words/fading_word_suggestion.h"
#include "journal/words/suggestion_pool.h"
#include "journal/words/swirling_word.h"

namespace kavel {
namespace {

using platform::PointerPhase;

/// A camera showing 10 units of height on a 1280 x 720 screen, and words made as the games' templates
/// are: world text with a box collider and a word suggestion on one object.
class WordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    camera = fixtures::MakeMainCamera();
  }
  // The object stays inactive, so a test can set radius, speed or font size before SetActive(true)
  // starts the word. The returned pointer does not keep the word alive: once the word has ended,
  // use a Ref taken earlier or the list ended instead.
  template <class W>
  W* MakeWord(const char* text, Object* parent = nullptr) {
    Object* o = Object::Create(std::string("Suggestion ") + text, parent);
    o->SetActive(false);
    auto* t = o->AddComponent<text::TextMesh>();
    t->text = text;
    t->font = "Andika";
    t->fontSize = 0.6f;
    o->AddComponent<BoxCollider2D>();
    W* w = o->AddComponent<W>();
    // Stores the object's name, "Suggestion " plus the text, by value, so it can be read after the
    // word is destroyed.
    w->SetCompletionListener([this](WordSuggestion& done) { ended.push_back(done.Name()); });
    return w;
  }
  /// Runs `seconds` of game time at `fps` frames a second.
  void Play(double seconds, int fps) {
    // Adding 0.5 rounds to the nearest whole frame, so a product that falls just under an integer
    // does not lose one. The time played can differ a little from the time asked: 0.25 s at 30 fps
    // is 7.5 frames, which becomes 8, or about 0.267 s.
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) app.Frame(1.0 / fps);
  }

  App app;
  Camera* camera = nullptr;
  std::vector<std::string> ended;
};

class WordsAtFrameRate : public WordsTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Fps, WordsAtFrameRate, ::testing::Values(30, 120));

TEST_P(WordsAtFrameRate, AFadingWordLivesEightSecondsAndReportsOnceBeforeItGoes) {
  const int fps = GetParam();
  FadingWordSuggestion* word = MakeWord<FadingWordSuggestion>("gentle");
  // Taken while the word exists, because this Ref turns false when the object is destroyed,
  // whereas the raw word pointer would dangle.
  Ref<Object> object(&word->object());
  object->SetActive(true);
  Play(7.9, fps);
  ASSERT_TRUE(object);
  EXPECT_TRUE(ended.empty());
  // A life of 100 in eight seconds is 12.5 a second, so 7.9 s gives 98.75. The tolerance is the
  // age gained in one frame, about 0.42 at 30 fps.
  EXPECT_NEAR(word->age, 7.9f * FadingWordSuggestion::kAgePerSecond, 12.5f / fps + 1e-3f);
  Play(0.2, fps);
  EXPECT_EQ(ended, std::vector<std::string>{"Suggestion gentle"});
  EXPECT_FALSE(object) << "the word's object goes right after it reports";
}

TEST_P(WordsAtFrameRate, AClearedWordLeavesInPointFourSecondsAndASecondClearChangesNothing) {
  const int fps = GetParam();
  FadingWordSuggestion* word = MakeWord<FadingWordSuggestion>("swift");
  word->object().SetActive(true);
  word->age = 50;
  word->Clear();
  EXPECT_EQ(word->age, 90);
  EXPECT_EQ(word->speed, 2);
  word->Clear();
  EXPECT_EQ(word->speed, 2) << "a word already leaving is not sped up again";
  // At speed 2 the age climbs 25 a second, so the last 10 take 0.4 s. At 30 fps this plays 11
  // frames, reaching about 99.2, and the next call adds 2 more, reaching about 100.8.
  Play(0.37, fps);
  EXPECT_TRUE(ended.empty());
  Play(0.07, fps);
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(WordsTest, ProgressMovesALifeOnButNeverPastTheStartOfLeaving) {
  // The amount is a share of a life of 100: 20 and 0.5 give 70, while 60 and 0.5 would give 110
  // and stop at 90. A word already past 90 keeps its age, so 95 stays 95 and is not drawn back to
  // the cap.
  struct Case {
    float age, amount, expected;
  } cases[] = {{20, 0.5f, 70}, {60, 0.5f, 90}, {95, 0.5f, 95}, {0, 0.1f, 10}, {89, 0, 89}};
  FadingWordSuggestion* word = MakeWord<FadingWordSuggestion>("bright");
  word->object().SetActive(true);
  for (const Case& c : cases) {
    word->age = c.age;
    word->ProgressBy(c.amount);
    EXPECT_FLOAT_EQ(word->age, c.expected) << "age " << c.age << " by " << c.amount;
  }
  // Pulling and wriggling start the leaving at once and set the drift's direction.
  word->age = 30;
  word->PullToCentre();
  EXPECT_EQ(word->age, 90);
  EXPECT_EQ(word->offsetSpeed, 1);
  word->age = 30;
  word->WriggleAway();
  EXPECT_EQ(word->age, 90);
  EXPECT_EQ(word->offsetSpeed, -1);
}

TEST_F(WordsTest, TheCharactersTakeTheLifesAlphaAndMoveWithTheDrift) {
  // Alpha rises as age / 10 up to 10, holds at 1 until 90, then falls as (100 - age) / 10, so 95
  // gives 0.5. Past the end, at 101, the expected value is 1, not a negative one.
  struct Case {
    float age, alpha;
  } cases[] = {{0, 0}, {5, 0.5f}, {10, 1}, {50, 1}, {90, 1}, {95, 0.5f}, {99, 0.1f}, {101, 1}};
  for (const Case& c : cases) EXPECT_NEAR(FadingWordSuggestion::AlphaAt(c.age), c.alpha, 1e-5) << c.age;

  FadingWordSuggestion* word = MakeWord<FadingWordSuggestion>("two words");
  word->object().SetActive(true);
  // With no wobble, the drift alone accounts for the difference between the two meshes compared
  // below.
  word->wobbleFactor = 0;
  Play(1.5, 60);  // past the fade-in tween of the text's colour
  word->age = 94.75f;
  // A drift speed of zero keeps the offset at exactly 0.25 through the frame that follows.
  word->offsetSpeed = 0;
  word->offset = 0.25f;
  app.Frame(0.02);  // 0.25 of age: 95, alpha 0.5
  text::TextMesh* t = word->textMesh.get();
  ASSERT_TRUE(t);
  // This must be a copy: RegenerateMesh rebuilds the same mesh without the drift, and the moved
  // positions are still needed for the comparison.
  std::vector<Vertex> moved = t->Vertices();
  ASSERT_FALSE(moved.empty()) << "the test font lays the words out";
  for (const Vertex& v : moved) EXPECT_NEAR(v.color.w, 0.5f, 1e-3);
  t->RegenerateMesh();
  const std::vector<Vertex>& plain = t->Vertices();
  ASSERT_EQ(plain.size(), moved.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NEAR(moved[i].position.x - plain[i].position.x, 0.25f, 1e-4);
    EXPECT_NEAR(moved[i].position.y - plain[i].position.y, 0.25f, 1e-4);
  }
}

TEST_F(WordsTest, AWordFindsAFreeSpotInTheBandOrClearsWhatCoversIt) {
  // A free screen: the first try is free, and the word sits inside the band, on the plane z = 0.
  FadingWordSuggestion* free = MakeWord<FadingWordSuggestion>("free");
  free->object().SetActive(true);
  Play(0.1, 60);
  glm::vec3 at = camera->WorldToScreenPoint(free->transform().position());
  // In pixels the band runs from 256 to 1024 across and from 360 to 576 up, with one pixel of
  // slack for rounding in the projection.
  EXPECT_GE(at.x, 0.2f * 1280 - 1);
  EXPECT_LE(at.x, 0.8f * 1280 + 1);
  EXPECT_GE(at.y, (0.3f + 0.2f) * 720 - 1);
  EXPECT_LE(at.y, (0.6f + 0.2f) * 720 + 1);
  EXPECT_EQ(free->transform().position().z, 0);
  EXPECT_GT(free->GetComponent<BoxCollider2D>()->size.x, 0) << "the collider takes the text's size";
  EXPECT_TRUE(free->GetComponent<BoxCollider2D>()->enabled());

  // A word covering the whole screen: thirty tries fail, the newcomer sits on the last candidate and
  // the word under it is cleared.
  FadingWordSuggestion* wide = MakeWord<FadingWordSuggestion>("wide");
  wide->object().SetActive(true);
  Play(0.1, 60);
  // Done only after the word has been played, so that its own placing and sizing do not overwrite
  // these values. The view is 10 units high and about 17.8 wide, so a 100 by 100 collider at the
  // centre covers every candidate spot.
  wide->transform().SetPosition(glm::vec3(0, 0, 0));
  wide->GetComponent<BoxCollider2D>()->size = {100, 100};
  wide->age = 20;
  std::vector<std::string> lines;
  auto sink = log::AddSink([&](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
  FadingWordSuggestion* late = MakeWord<FadingWordSuggestion>("late");
  late->object().SetActive(true);
  Play(0.2, 60);
  // The message carries the word's text, not its object's name, "Suggestion late".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Gave up finding a spot with no collisions for late"),
            lines.end());
  // Clearing sets the age to 90 and the 0.2 s played adds at most 5 at double speed, so the word
  // is still alive here and its pointer can be read.
  EXPECT_GE(wide->age, 90) << "the covering word was cleared";
  EXPECT_EQ(wide->speed, 2);
  glm::vec3 last = camera->WorldToScreenPoint(late->transform().position());
  EXPECT_GE(last.y, 0.5f * 720 - 1);
  EXPECT_LE(last.y, 0.8f * 720 + 1);
}

TEST_F(WordsTest, ASwirlingWordFadesAtBothEndsOfItsArc) {
  // The fade spans 30 degrees at each end: 15 / 30 gives 0.5, and so does (180 - 165) / 30.
  struct Case {
    float angle, alpha;
  } cases[] = {{0, 0}, {15, 0.5f}, {30, 1}, {90, 1}, {150, 1}, {165, 0.5f}, {180, 0}};
  for (const Case& c : cases) EXPECT_NEAR(SwirlingWord::AlphaAt(c.angle), c.alpha, 1e-5) << c.angle;
}

TEST_P(WordsAtFrameRate, ASwirlingWordCrossesItsHalfCircleInEightSecondsAboutItsParent) {
  const int fps = GetParam();
  Object* centre = Object::Create("Tree");
  centre->transform().SetPosition(glm::vec3(2, 1, 0));
  SwirlingWord* word = MakeWord<SwirlingWord>("doubt", centre);
  word->radius = 3;
  Ref<Object> object(&word->object());
  object->SetActive(true);
  Play(4, fps);
  // A half circle in eight seconds is 22.5 degrees a second, so four seconds bring the word to the
  // top, within one frame's step.
  EXPECT_NEAR(word->angle, 90, 22.5f / fps + 1e-3f);
  glm::vec3 p = word->transform().position();
  // The parent stands at (2, 1) and the radius is 3, so the top of the arc is (2, 4). One frame of
  // error at 30 fps is 0.75 degrees, which shifts x by about 0.04 but y by less than 0.001, hence
  // the different tolerances.
  EXPECT_NEAR(p.x, 2, 0.05f);
  EXPECT_NEAR(p.y, 1 + 3, 0.01f);
  // The word turns with the arc and is upright at the top, where its angle is 90.
  EXPECT_NEAR(word->transform().localEulerAngles().z, word->angle - 90, 0.01f);
  Play(3.9, fps);
  EXPECT_TRUE(ended.empty());
  Play(0.2, fps);
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(object);
}

TEST_P(WordsAtFrameRate, APulledSwirlingWordSettlesAtTheTopAndEndsWhenItsRadiusRunsOut) {
  const int fps = GetParam();
  Object* centre = Object::Create("Tree");
  SwirlingWord* word = MakeWord<SwirlingWord>("trust", centre);
  word->radius = 1;
  word->object().SetActive(true);
  Play(0.5, fps);  // 11.25 degrees
  word->PullToCentre();
  Play(0.1, fps);  // radius 0.5; the angle climbs towards 90 at 180 a second
  // The pull takes 5 units a second off the radius, so 0.1 s brings it from 1 to 0.5 and it runs
  // out after 0.2 s.
  EXPECT_NEAR(word->radius, 0.5f, 1e-3f);
  // The ordinary 22.5 degrees a second gives 11.25 in the first half second; the pull then adds
  // 180 * 0.1 = 18.
  EXPECT_NEAR(word->angle, 11.25f + 18, 0.5f + 180.f / fps);
  EXPECT_TRUE(ended.empty());
  Play(0.12, fps);
  EXPECT_EQ(ended.size(), 1u) << "ended in the frame its radius went below 0";
}

TEST_P(WordsAtFrameRate, AWrigglingSwirlingWordSwingsOutByOneAndHalvesItsFont) {
  const int fps = GetParam();
  SwirlingWord* word = MakeWord<SwirlingWord>("away", Object::Create("Tree"));
  word->radius = 2;
  word->speed = 0;  // stays where it is, so only the wriggle moves it
  word->GetComponent<text::TextMesh>()->fontSize = 2;
  word->object().SetActive(true);
  word->WriggleAway();
  Play(0.25, fps);
  // Growing by 1 at 5 a second takes 0.2 s, so the swing is over within the 0.25 s played. The
  // last step may overshoot 3 by up to one frame's growth, which the upper bound allows.
  EXPECT_GE(word->radius, 3);
  EXPECT_LT(word->radius, 3 + 5.f / fps + 1e-3f);
  float size = word->textMesh->fontSize;
  // Shrinking lasts as long as the swing: 0.2 s at 2 a second takes 0.4 off the size, leaving
  // about 1.6.
  EXPECT_NEAR(size, 2 - 2 * 0.2f, 2.f / fps + 1e-3f) << "shrinks 2 a second while it swings out";
  EXPECT_GT(size, 1) << "never below half";
  Play(1, fps);
  EXPECT_FLOAT_EQ(word->textMesh->fontSize, size) << "the wriggle ended with the swing";
}

TEST_F(WordsTest, RadiusFactorIsLogged) {
  SwirlingWord* word = MakeWord<SwirlingWord>("far");
  std::vector<std::string> lines;
  auto sink = log::AddSink([&](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
  // The word is never activated, so the change has to happen in the call itself. The log line
  // gives the radius before scaling, 1, not the resulting 0.5.
  word->SetRadiusFactor(0.5f);
  EXPECT_EQ(word->radius, 0.5f);
  EXPECT_EQ(lines, std::vector<std::string>{"Adjusting word radius 1 by factor 0.5"});
}

// The games walk their suggestions in turn and skip the chosen ones. A list with no unchosen entry left
// (empty, too short, or all of it chosen) has no next word: the walk ends at once with kNone, and never
// steps off the list.
TEST_F(WordsTest, TheNextSuggestionIsNeverAChosenOneAndThereIsNoneWhenAllAreChosen) {
  // The walk tries the entry after from first and from itself last: with 3 entries, from 1 and {0,
  // 2} chosen, it rejects 2 and 0 and returns 1. A start outside the list gives the result of a
  // walk beginning at 0, so from 7 with 0 chosen gives 1.
  struct Case {
    const char* name;
    int count, from;
    std::vector<int> chosen;
    int expected;
  } cases[] = {
      {"the next one", 5, 1, {}, 2},
      {"wraps after the last", 5, 4, {}, 0},
      {"skips the chosen", 5, 0, {1, 2}, 3},
      {"skips round the end", 4, 2, {3, 0}, 1},
      {"only the one it stands on is free", 3, 1, {0, 2}, 1},
      {"every one chosen", 3, 0, {0, 1, 2}, SuggestionPool::kNone},
      {"a list of one, chosen", 1, 0, {0}, SuggestionPool::kNone},
      {"an empty list", 0, 0, {}, SuggestionPool::kNone},
      {"a start before the list", 3, SuggestionPool::kNone, {}, 0},
      {"a start past the list", 3, 7, {0}, 1},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // The callback also checks the walk itself, so a stray index or an extra lap fails the test
    // even when the result is right.
    int got = SuggestionPool::NextUnselected(c.count, c.from, [&](int i) {
      ++asked;
      EXPECT_GE(i, 0) << c.name;
      EXPECT_LT(i, c.count) << c.name;
      return std::find(c.chosen.begin(), c.chosen.end(), i) != c.chosen.end();
    });
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_LE(asked, c.count) << c.name << ": each entry looked at once at most";
  }
  EXPECT_EQ(SuggestionPool::StartIndex(0), SuggestionPool::kNone);
  // The upper limit of count minus 2 would be -1 for a single entry, so this case has its own
  // expected answer, 0.
  EXPECT_EQ(SuggestionPool::StartIndex(1), 0);
  for (int i = 0; i < 50; ++i) {
    int s = SuggestionPool::StartIndex(4);
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 2) << "from 0 to the count minus 2";
  }
}

// A word taken by a finger: the selector picks the word under the finger, a finger on nothing lets go of
// everything, and with a limit of one a new word replaces the old.
TEST_F(WordsTest, FingersSelectTheWordUnderThemWithinTheLimit) {
  Object* holder = Object::Create("Selector");
  auto* selector = holder->AddComponent<SelectByFinger>();
  selector->maxSelect = 1;
  std::vector<std::string> events;
  auto makeWord = [&](const char* text, glm::vec2 at) {
    FadingWordSuggestion* w = MakeWord<FadingWordSuggestion>(text);
    auto* s = w->object().AddComponent<Selectable>();
    std::string name = text;
    // The name is captured by value because the local string is gone when makeWord returns, while
    // events outlives the calls made here.
    s->onSelected.AddListener(nullptr, [&events, name](const Finger& f) {
      events.push_back("select " + name + " by " + std::to_string(f.index));
    });
    s->onDeselected.AddListener(nullptr, [&events, name] { events.push_back("deselect " + name); });
    w->object().SetActive(true);
    return s;
  };
  Selectable* kind = makeWord("kind", {});
  Selectable* bold = makeWord("bold", {});
  Play(0.1, 60);  // both placed
  // The words choose their own spots, so a tap has to be aimed at where the word stands when the
  // tap is made.
  auto screenOf = [&](Selectable* s) {
    return glm::vec2(camera->WorldToScreenPoint(s->transform().position()));
  };
  // Down and Up are sent in separate frames, so the selector handles the press before the release
  // arrives.
  auto tap = [&](glm::vec2 at, int id) {
    platform::Events().pointers.push_back({id, PointerPhase::Down, at, false});
    app.Frame(0.02);
    platform::Events().pointers.push_back({id, PointerPhase::Up, at, false});
    app.Frame(0.02);
  };
  tap(screenOf(kind), 3);
  // The finger has already been lifted, yet the word stays selected, because deselectOnUp is not
  // set until later in this test.
  EXPECT_TRUE(kind->IsSelected());
  EXPECT_EQ(kind->SelectingFingerIndex(), 3);
  tap(screenOf(bold), 4);
  EXPECT_FALSE(kind->IsSelected()) << "a limit of one: the new selection replaces the old";
  EXPECT_TRUE(bold->IsSelected());
  // Words are placed no further left than 256 pixels, so this point is clear of both.
  tap({5, 5}, 5);  // a corner with nothing in it
  EXPECT_FALSE(bold->IsSelected());
  // The order matters as well: the old word is let go before the new one reports its selection.
  EXPECT_EQ(events, (std::vector<std::string>{"select kind by 3", "deselect kind", "select bold by 4",
                                              "deselect bold"}));

  // With StopAtMax a second word is refused while the first is held; deselectOnUp lets go with the finger.
  selector->limit = SelectLimit::StopAtMax;
  kind->deselectOnUp = true;
  events.clear();
  // Finger 6 goes down and is not lifted until after the tap by finger 7, so the limit is already
  // used up when the second word is touched.
  platform::Events().pointers.push_back({6, PointerPhase::Down, screenOf(kind), false});
  app.Frame(0.02);
  tap(screenOf(bold), 7);
  EXPECT_FALSE(bold->IsSelected());
  platform::Events().pointers.push_back({6, PointerPhase::Up, screenOf(kind), false});
  app.Frame(0.02);
  // The refused tap leaves no event, and lifting finger 7 does not release the word that finger 6
  // holds.
  EXPECT_EQ(events, (std::vector<std::string>{"select kind by 6", "deselect kind"}));
}

}  // namespace
}  // namespace kavel
