#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/pulse/pulse_colour.h"
#include "core/narration/marker_relay.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/fixtures.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/rhythm/animator_rhythm_note.h"
#include "minigames/rhythm/david_rhythm_game.h"
#include "minigames/rhythm/generic_rhythm_game.h"
#include "minigames/rhythm/generic_rhythm_note.h"

namespace kavel {

/// A note that records when it is announced and lit (at frame-clock seconds), and that jolts itself
/// sideways whenever its highlight is shown, as a careless display might.
class RecordingRhythmNote : public GenericRhythmNote {
 public:
  std::vector<double> preLit, lit;
  void PreLightUp(float percentage, float duration) override {
    preLit.push_back(clock::Time());
    lastPercentage = percentage;
    lastDuration = duration;
  }
  void LightUp() override {
    lit.push_back(clock::Time());
    GenericRhythmNote::LightUp();
  }
  void ReflectHighlightStatus(bool) override { transform().SetLocalPosition(glm::vec3(99, 99, 0)); }
  void GoOut() { UnlightUp(); }
  float lastPercentage = 0, lastDuration = 0;
};

KAVEL_COMPONENT(RecordingRhythmNote) { BASE(GenericRhythmNote); }

namespace {

/// A lyre of three strings made in code: notes 0, 1 and 2 at x = -1, 0 and 1, and a game that plays them.
class RhythmTest : public fixtures::LogsByLevel, public ::testing::Test {
 protected:
  void SetUp() override {}

  template <class Game = GenericRhythmGame>
  Game* MakeGame(std::vector<int> tune, bool withPrompt = false) {
    Object* root = Object::Create("Lyre");
    root->SetActive(false);
    auto* game = root->AddComponent<Game>();
    for (int i = 0; i < 3; ++i) {
      Object* o = Object::Create("String " + std::to_string(i), root);
      o->transform().SetLocalPosition(glm::vec3(i - 1, 2, 0));
      notes.push_back(o->AddComponent<RecordingRhythmNote>());
      game->notes.push_back(notes.back());
    }
    game->tuneIndexes = std::move(tune);
    if (withPrompt) {
      Object* prompt = Object::Create("Tap Prompt");
      prompt->AddComponent<SpriteRenderer>();
      game->tapPrompt = prompt->AddComponent<PulseColour>();
    }
    game->onTapNote.AddListener(game, [this](int i) { taps.push_back(i); });
    game->onMissedNote.AddListener(game, [this] { ++misses; });
    game->onExplanationRequired.AddListener(game, [this] { explained.push_back(clock::Time()); });
    root->SetActive(true);
    return game;
  }
  void Frames(int n, int fps) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / fps);
  }
  void Run(double seconds, int fps) { Frames(static_cast<int>(std::lround(seconds * fps)), fps); }

  fixtures::ScratchContent folder{"rhythm"};
  App app;
  std::vector<RecordingRhythmNote*> notes;
  std::vector<int> taps;
  int misses = 0;
  std::vector<double> explained;
};

class RhythmAtFrameRate : public RhythmTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Fps, RhythmAtFrameRate, ::testing::Values(30, 120));

TEST_F(RhythmTest, MarkersLightTheTuneInTurnAndTheLoopMarkerStartsItAgain) {
  GenericRhythmGame* game = MakeGame({2, 0, 1, 0});
  Frames(2, 60);
  game->OnStudioTimelineMarker("a");
  game->OnStudioTimelineMarker("b");
  EXPECT_EQ(notes[2]->lit.size(), 1u);
  EXPECT_EQ(notes[0]->lit.size(), 1u);
  EXPECT_EQ(game->noteIndex, 2);
  EXPECT_TRUE(Logged("Triggered note 1 / b / rib 0 on Lyre"));

  // In the base game every marker is a note marker, the loop marker too: it restarts the tune and lights
  // its first entry at once.
  game->OnStudioTimelineMarker("RibsLoop");
  EXPECT_EQ(notes[2]->lit.size(), 2u);
  EXPECT_EQ(game->noteIndex, 1);
  EXPECT_FLOAT_EQ(game->loopStartedAt, static_cast<float>(clock::Time()));
  EXPECT_TRUE(notes[2]->IsHighlighted());

  // The tune wraps after its last entry.
  for (const char* m : {"c", "d", "e"}) game->OnStudioTimelineMarker(m);
  EXPECT_EQ(game->noteIndex, 0);
  EXPECT_EQ(notes[0]->lit.size(), 3u);
  EXPECT_EQ(notes[1]->lit.size(), 1u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RhythmTest, OneTapIsAcceptedPerTuneStep) {
  GenericRhythmGame* game = MakeGame({0, 1, 2});
  std::vector<std::string> plucked;
  for (RecordingRhythmNote* n : notes) {
    n->LightUp();  // every note lit, so that only the game decides
    n->onCorrectNote.AddListener(n, [&plucked, n] { plucked.push_back(n->Name()); });
  }

  // Before the first marker the position, 0, equals the last tapped position a new game starts with.
  notes[0]->OnTap();
  EXPECT_TRUE(taps.empty());
  EXPECT_TRUE(notes[0]->wasTapped);

  game->OnStudioTimelineMarker("m");  // step 1
  notes[2]->OnTap();                  // any lit note is accepted, not only the one lit last
  notes[0]->OnTap();                  // a second tap in the same step is not
  EXPECT_EQ(taps, (std::vector<int>{2}));
  EXPECT_EQ(game->lastTappedNoteIndex, 1);
  EXPECT_EQ(plucked, (std::vector<std::string>{"String 2"})) << "only the accepted note reacts";

  game->OnStudioTimelineMarker("m");  // step 2
  notes[1]->OnTap();
  EXPECT_EQ(taps, (std::vector<int>{2, 1}));

  // Enabling again starts the tune over but keeps the last tapped position, so step 0 takes a tap now.
  game->SetEnabled(false);
  game->SetEnabled(true);
  EXPECT_EQ(game->noteIndex, 0);
  EXPECT_EQ(game->lastNoteTappedAt, 0);
  notes[0]->OnTap();
  EXPECT_EQ(taps, (std::vector<int>{2, 1, 0}));

  // A tune of one entry: the position is 0 at every step, as the last tapped one is.
  GenericRhythmGame* single = MakeGame({1});
  for (int i = 0; i < 3; ++i) {
    single->OnStudioTimelineMarker("m");
    EXPECT_EQ(single->noteIndex, 0);
    notes[4]->OnTap();
  }
  EXPECT_EQ(taps.size(), 3u);
}

TEST_F(RhythmTest, TapsThatTheGameCannotTakeAreIgnored) {
  GenericRhythmGame* game = MakeGame({0, 1});
  game->OnStudioTimelineMarker("m");  // note 0 lit, step 1

  notes[1]->OnTap();  // not lit
  EXPECT_TRUE(Logged("Tapped String 1 but not highlighted"));

  // A note without a game, or whose game is off, says nothing at all.
  auto tapLines = [this] {
    return std::count_if(infos.begin(), infos.end(),
                         [](const std::string& l) { return l.starts_with("Tapped"); });
  };
  const auto lines = tapLines();
  game->SetEnabled(false);
  notes[0]->OnTap();
  game->SetEnabled(true);
  game->OnStudioTimelineMarker("m");
  notes[0]->SetRythmGame(nullptr);
  notes[0]->OnTap();
  game->object().SetActive(false);
  notes[1]->OnTap();
  game->object().SetActive(true);
  EXPECT_TRUE(taps.empty());
  EXPECT_EQ(tapLines(), lines);

  // A highlighted note that is not among the game's notes: warned about, and its step counts as tapped.
  Object* stray = Object::Create("Stray", &game->object());
  auto* strayNote = stray->AddComponent<GenericRhythmNote>();
  strayNote->SetRythmGame(game);
  strayNote->LightUp();
  game->OnStudioTimelineMarker("m");
  strayNote->OnTap();
  notes[1]->SetRythmGame(game);
  notes[1]->OnTap();
  EXPECT_EQ(warnings, (std::vector<std::string>{"Note not found: Stray"}));
  EXPECT_TRUE(taps.empty());
}

TEST_F(RhythmTest, TheExplanationComesOnceAtTheFifthNoteWithoutATap) {
  GenericRhythmGame* game = MakeGame({0, 1, 2});
  for (RecordingRhythmNote* n : notes) n->LightUp();
  for (int i = 0; i < 4; ++i) game->OnStudioTimelineMarker("m");
  notes[0]->OnTap();  // counts start again
  EXPECT_EQ(game->missedNoteCount, 0);
  for (int i = 0; i < 4; ++i) game->OnStudioTimelineMarker("m");
  EXPECT_TRUE(explained.empty());
  game->OnStudioTimelineMarker("m");
  EXPECT_EQ(explained.size(), 1u);
  EXPECT_TRUE(game->hasGivenExplanation);

  // Never again: not after more misses, nor after a tap and five more, nor after enabling anew.
  for (int i = 0; i < 6; ++i) game->OnStudioTimelineMarker("m");
  notes[1]->OnTap();
  game->SetEnabled(false);
  game->SetEnabled(true);
  for (int i = 0; i < 12; ++i) game->OnStudioTimelineMarker("m");
  EXPECT_EQ(explained.size(), 1u);
}

TEST_P(RhythmAtFrameRate, ThePromptShowsBesideEachLitNoteWhileNobodyHasTappedForSixSeconds) {
  const int fps = GetParam();
  GenericRhythmGame* game = MakeGame({0, 1, 2}, true);
  Object& prompt = game->tapPrompt->object();
  EXPECT_FALSE(prompt.ActiveSelf()) << "hidden on enabling";

  // Within the first six seconds of the clock nothing is shown.
  Run(2, fps);
  game->OnStudioTimelineMarker("m");
  EXPECT_FALSE(prompt.ActiveSelf());

  Run(5, fps);
  struct Case {
    int rib;
    float x;  // left of even notes, right of odd ones
  } cases[] = {{1, 0.7f}, {2, 0.3f}, {0, -1.7f}};
  for (const Case& c : cases) {
    game->OnStudioTimelineMarker("m");
    ASSERT_TRUE(prompt.ActiveSelf()) << c.rib;
    EXPECT_TRUE(game->tapPrompt->enabled());
    EXPECT_NEAR(prompt.transform().position().x, c.x, 1e-5) << c.rib;
    EXPECT_NEAR(prompt.transform().position().y, 2, 1e-5);
    Run(2.17, fps);
  }
  // It fades out after its fade-in; the first fade-out after showing leaves it in place, faded.
  EXPECT_FALSE(game->tapPrompt->enabled());

  // A tap keeps it away for six seconds.
  notes[1]->OnTap();
  ASSERT_EQ(taps.size(), 1u);
  Run(3, fps);
  game->tapPrompt->object().SetActive(false);
  game->OnStudioTimelineMarker("m");
  EXPECT_FALSE(prompt.ActiveSelf());
  Run(3.2, fps);
  game->OnStudioTimelineMarker("m");
  EXPECT_TRUE(prompt.ActiveSelf());
}

TEST_F(RhythmTest, DavidsNoteMarkersAreNamedStringButNotStringOne) {
  auto* game = MakeGame<DavidRhythmGame>({0});
  struct Case {
    const char* marker;
    bool note;
  } cases[] = {{"String:", true},    {"String:0", true},   {"String:2", true},  {"String:20", true},
               {"String:62", true},  {"String:9x", true},  {"String:1", false}, {"String:10", false},
               {"String:19", false}, {"String:1a", false}, {"RibsLoop", false}, {"string:2", false},
               {"String", false},    {" String:2", false}, {"Note 2", false}};
  for (const Case& c : cases) EXPECT_EQ(game->IsNoteMarker(c.marker), c.note) << c.marker;

  // The loop marker does not light a note here: it only starts the tune again, announcing its first note.
  game->OnStudioTimelineMarker("RibsLoop");
  EXPECT_TRUE(notes[0]->lit.empty());
  EXPECT_EQ(notes[0]->preLit.size(), 1u);
  game->OnStudioTimelineMarker("String:10");
  EXPECT_TRUE(notes[0]->lit.empty());
  game->OnStudioTimelineMarker("String:3");
  EXPECT_EQ(notes[0]->lit.size(), 1u);
}

TEST_P(RhythmAtFrameRate, DavidAnnouncesEachNoteHalfASecondBeforeItIsDue) {
  const int fps = GetParam();
  auto* game = MakeGame<DavidRhythmGame>({0, 2, 1});
  Frames(1, fps);
  const double start = clock::Time();
  game->OnStudioTimelineMarker("String:5");
  ASSERT_EQ(notes[0]->lit.size(), 1u);
  Run(3, fps);
  ASSERT_EQ(notes[2]->preLit.size(), 1u);
  EXPECT_NEAR(notes[2]->preLit[0] - start, 2.17 - 0.5, 1.5 / fps);
  EXPECT_FLOAT_EQ(notes[2]->lastPercentage, 0.5f);
  EXPECT_FLOAT_EQ(notes[2]->lastDuration, 0.05f);

  // Half a second or less ahead: at once. After the loop marker (0.28 s) as well.
  game->timeBetweenNotes = 0.5f;
  const double now = clock::Time();
  game->OnStudioTimelineMarker("String:5");
  ASSERT_EQ(notes[1]->preLit.size(), 1u);
  EXPECT_EQ(notes[1]->preLit[0], now);
  game->OnStudioTimelineMarker("RibsLoop");
  ASSERT_EQ(notes[0]->preLit.size(), 1u);
  EXPECT_EQ(notes[0]->preLit[0], now);

  // After the tune's last entry nothing is announced until the loop marker comes.
  game->timeBetweenNotes = 2.17f;
  for (const char* m : {"String:5", "String:5", "String:5"}) game->OnStudioTimelineMarker(m);
  EXPECT_EQ(game->noteIndex, 0);
  const size_t announced = notes[0]->preLit.size() + notes[1]->preLit.size() + notes[2]->preLit.size();
  Run(3, fps);
  EXPECT_EQ(notes[0]->preLit.size() + notes[1]->preLit.size() + notes[2]->preLit.size(), announced + 2)
      << "the first two markers announce the entries after them, the last marker nothing";
}

TEST_F(RhythmTest, AHighlightNeverMovesTheNote) {
  GenericRhythmGame* game = MakeGame({0});
  game->OnStudioTimelineMarker("m");
  EXPECT_TRUE(notes[0]->IsHighlighted());
  EXPECT_EQ(notes[0]->transform().localPosition(), glm::vec3(-1, 2, 0));

  // Going out untapped is a miss, reported to the game; going out tapped is not.
  notes[0]->GoOut();
  EXPECT_FALSE(notes[0]->IsHighlighted());
  EXPECT_EQ(notes[0]->transform().localPosition(), glm::vec3(-1, 2, 0));
  EXPECT_EQ(misses, 1);
  EXPECT_TRUE(Logged("Unlighting String 0, Tapped? False"));
  EXPECT_TRUE(Logged("Missed a note! String 0"));
  EXPECT_TRUE(Logged("OnMissedNote Lyre"));
  game->OnStudioTimelineMarker("m");
  notes[0]->OnTap();
  notes[0]->GoOut();
  EXPECT_EQ(misses, 1);
  EXPECT_TRUE(Logged("Unlighting String 0, Tapped? True"));
}

TEST_F(RhythmTest, DisablingTheGameEndsItsMarkerRelayForGood) {
  GenericRhythmGame* game = MakeGame({0, 1});
  auto* relay = game->object().AddComponent<StudioCallbackHandler>();
  game->SetEnabled(false);
  EXPECT_FALSE(relay->enabled());
  game->OnStudioTimelineMarker("m");
  EXPECT_TRUE(notes[0]->lit.empty()) << "a disabled game ignores markers";
  game->SetEnabled(true);
  EXPECT_FALSE(relay->enabled());
  game->OnStudioTimelineMarker("m");
  EXPECT_EQ(notes[0]->lit.size(), 1u);
}

// The mended fault: a tune with no entries, or an entry that names no note, is refused where it is
// written; a game made in code all the same lights nothing and says why, and goes on with the rest.
TEST_F(RhythmTest, ATuneThatNamesNoNoteIsRefusedAndLightsNothing) {
  struct Case {
    const char* tune;
    std::string fault;
  } cases[] = {
      {"[]", "stages/lyre.yaml:4: DavidRhythmGame of \"Game\": the tune is empty"},
      {"[0, 2]",
       "stages/lyre.yaml:4: DavidRhythmGame of \"Game\": entry 1 is 2, which names no note (there "
       "are 2 notes: 0 to 1)"},
      {"[-1]", "stages/lyre.yaml:4: DavidRhythmGame of \"Game\": entry 0 is -1, which names no note"},
  };
  std::vector<std::string> loadErrors;
  Assets::Get().SetErrorSink([&](const std::string& line) { loadErrors.push_back(line); });
  auto stage = [](const std::string& tune) {
    return "name: Lyre\nchildren:\n  - name: Game\n    DavidRhythmGame: {notes: [../A, ../B], tuneIndexes: " +
           tune + "}\n  - {name: A, GenericRhythmNote: {}}\n  - {name: B, GenericRhythmNote: {}}\n";
  };
  for (const Case& c : cases) {
    folder.Write("stages/lyre.yaml", stage(c.tune));
    loadErrors.clear();
    EXPECT_FALSE(Assets::Get().Load<Template>("stages/lyre")) << c.tune;
    ASSERT_EQ(loadErrors.size(), 1u) << c.tune;
    EXPECT_EQ(loadErrors[0].substr(0, c.fault.size()), c.fault);
    Assets::Get().UnloadUnused();
  }
  folder.Write("stages/lyre.yaml", stage("[1, 0, 1]"));
  loadErrors.clear();
  EXPECT_TRUE(Assets::Get().Load<Template>("stages/lyre"));
  EXPECT_TRUE(loadErrors.empty()) << loadErrors.front();

  auto* empty = MakeGame<DavidRhythmGame>({});
  empty->OnStudioTimelineMarker("RibsLoop");
  empty->OnStudioTimelineMarker("String:2");
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(empty->noteIndex, 0);
  EXPECT_EQ(empty->missedNoteCount, 0);

  errors.clear();
  auto* wrong = MakeGame<DavidRhythmGame>({5, 1});
  wrong->timeBetweenNotes = 0;
  wrong->OnStudioTimelineMarker("String:2");  // entry 0 lights nothing, entry 1 is announced
  wrong->OnStudioTimelineMarker("String:2");  // entry 1 lights note 1
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(
      errors[0],
      "Lyre:DavidRhythmGame: tune entry 0 names note 5, which is not there (3 notes), so no note lights");
  EXPECT_EQ(notes[4]->preLit.size(), 1u);
  EXPECT_EQ(notes[4]->lit.size(), 1u);
  wrong->OnStudioTimelineMarker("RibsLoop");  // the warm-up of entry 0 names no note either
  EXPECT_EQ(errors.size(), 2u);
  for (RecordingRhythmNote* n : notes)
    if (n != notes[4]) {
      EXPECT_TRUE(n->lit.empty() && n->preLit.empty()) << n->Name();
    }
}

// Two strings whose animators glow on the warm-up and ring on the light-up; the ring's clip ends by
// putting the string out. Markers come through a marker receiver, as the stage binds them.
constexpr const char* kAnimatedLyre = R"(name: Lyre
children:
  - name: Game
    DavidRhythmGame: {notes: [../Low, ../High], tuneIndexes: [0, 1]}
  - name: Markers
    StudioMarkerPrefixCallback: {marker: "", callbackWithMarker: ["../Game:DavidRhythmGame OnStudioTimelineMarker"]}
  - name: Low
    AnimatorRhythmNote: {animator: .}
    Animator: &strings
      controller:
        parameters: [{name: WarmUp, type: Trigger}, {name: LightUp, type: Trigger}]
        clips:
          - {name: Rest, length: 1, loop: true}
          - {name: Glow, length: 1, loop: true}
          - {name: Ring, length: 1.2, events: [{time: 1.2, operation: LightUpComplete}]}
        layers:
          - states:
              - {name: Rest, clip: Rest}
              - {name: Glow, clip: Glow}
              - {name: Ring, clip: Ring, transitions: [{to: Rest, hasExitTime: true, exitTime: 1}]}
            anyState: [{to: Glow, conditions: [{parameter: WarmUp}]}, {to: Ring, conditions: [{parameter: LightUp}]}]
  - name: High
    AnimatorRhythmNote: {animator: .}
    Animator: *strings
)";

TEST_P(RhythmAtFrameRate, AnAnimatedStringCanBeTappedFromItsWarmUpUntilItsRingEnds) {
  const int fps = GetParam();
  folder.Write("stages/lyre.yaml", kAnimatedLyre);
  std::shared_ptr<Template> stored = Assets::Get().Load<Template>("stages/lyre");
  ASSERT_TRUE(stored);
  Object* lyre = stored->Instantiate();
  lyre->SetActive(true);
  auto* game = lyre->Find("Game")->GetComponent<DavidRhythmGame>();
  auto* low = lyre->Find("Low")->GetComponent<AnimatorRhythmNote>();
  auto* high = lyre->Find("High")->GetComponent<AnimatorRhythmNote>();
  game->onTapNote.AddListener(game, [this](int i) { taps.push_back(i); });
  game->onMissedNote.AddListener(game, [this] { ++misses; });
  Frames(2, fps);

  // The tune starts: the low string is announced at once and may be tapped already.
  StudioCallbackHandler::RelayMarker("RibsLoop");
  EXPECT_TRUE(low->IsHighlighted());
  Run(0.28, fps);
  EXPECT_TRUE(low->animator->IsInState("Glow"));
  StudioCallbackHandler::RelayMarker("String:1");  // not a note: nothing
  StudioCallbackHandler::RelayMarker("String:62");
  Frames(2, fps);
  EXPECT_TRUE(low->animator->IsInState("Ring"));
  EXPECT_TRUE(low->IsHighlighted());
  Run(0.5, fps);
  low->OnTap();  // while it rings
  EXPECT_EQ(taps, (std::vector<int>{0}));
  Run(0.8, fps);
  EXPECT_FALSE(low->IsHighlighted()) << "the ring's end put it out";
  EXPECT_EQ(misses, 0);

  // The high string is announced 1.67 s after the low one's marker; tapped then, early, the tap falls
  // into the low string's step, which has its tap already, so it is not taken.
  Run(0.4, fps);
  ASSERT_TRUE(high->IsHighlighted());
  EXPECT_TRUE(high->animator->IsInState("Glow"));
  high->OnTap();
  EXPECT_EQ(taps.size(), 1u);
  StudioCallbackHandler::RelayMarker("String:66");
  Run(1.3, fps);
  EXPECT_FALSE(high->IsHighlighted());
  EXPECT_EQ(misses, 0) << "tapped, though not taken";

  // A string nobody taps goes out as a miss when its ring ends.
  StudioCallbackHandler::RelayMarker("RibsLoop");
  StudioCallbackHandler::RelayMarker("String:62");
  Run(1.3, fps);
  EXPECT_FALSE(low->IsHighlighted());
  EXPECT_EQ(misses, 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RhythmTest, AnEffectIsCopiedAtTheNoteAsItsChild) {
  folder.Write("templates/sparkle.yaml", "name: Sparkle\nat: [5, 5]\nrotation: 30\n");
  GenericRhythmGame* game = MakeGame({0});
  game->object().transform().SetLocalPosition(glm::vec3(3, 0, 0));
  notes[1]->InstantiatePrefab(TemplateRef("templates/sparkle"));
  ASSERT_EQ(notes[1]->object().Children().size(), 1u);
  Object* copy = notes[1]->object().Children()[0];
  EXPECT_EQ(copy->transform().position(), glm::vec3(3, 2, 0));
  EXPECT_NEAR(copy->transform().eulerAngles().z, 0, 1e-4);
  notes[1]->InstantiatePrefab(TemplateRef("templates/nothing"));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(),
            "Lyre/String 1:RecordingRhythmNote: cannot copy the template \"templates/nothing\"");
  EXPECT_EQ(notes[1]->object().Children().size(), 1u);
}

}  // namespace
}  // namespace kavel
