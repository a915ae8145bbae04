/*
 * Runs narration panels, chapter intros and letterbox bars at 30 and at 120 frames a second, so
 * that fades and slides are shown to depend on time and not on the number of frames. NarrationTest
 * builds a panel, its sounds and a two-state machine; a test adds a narration while the panel is
 * inactive, switches it on to open it, and presses on with AdvanceNarration. The result is read
 * from the text, the image alphas, the sounds started, the input counter, the machine's state and
 * a count of completions. LetterboxTest moves a pair of bars and records the order of their events
 * in a string. In both, durations are turned into whole frames with a little to spare, so a check
 * falls after the frame that ends the motion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "core/fixtures.h"
#include "core/narration/interaction_sounds.h"
#include "core/narration/letterboxing.h"
#include "core/narration/narration.h"
#include "engine/data/content.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/sound.h"
#include "engine/states/state_machine.h"
#include "engine/text/localisation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace kavel {
namespace {

// 8000 silent samples at 8000 a second make one second, long enough for Played() to find the
// source still playing just after it was started.
std::shared_ptr<AudioClip> OneSecondClip(const char* name) {
  return AudioClip::FromSamples(name, 1, 8000, std::vector<float>(8000, 0.f));
}

/// A panel as stage data builds one: a background, a button with its arrow, a line of text, the
/// narration sounds and a state machine that waits for the end of the narrative.
class NarrationTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Sound::Get().SetOutput(Sound::Output::None);
    text::SetEntry("Dialogue", "test_one", "The seed falls on the path.");
    text::SetEntry("Dialogue", "test_two", "A bird comes and eats it.");
    text::SetEntry("Dialogue", "test_three", "The farmer sows again.");

    Object* soundsObject = Object::Create("Sounds");
    // Inactive until the loop below has filled the three sound fields, so the component is enabled
    // complete.
    soundsObject->SetActive(false);
    sounds = soundsObject->AddComponent<InteractionSounds>();
    // Pairs a name with a pointer to the field it belongs in, so one loop builds the three sources
    // and stores them.
    for (auto [name, field] : {std::pair{"Start", &InteractionSounds::startNarrationSound},
                               std::pair{"Advance", &InteractionSounds::advanceNarrationSound},
                               std::pair{"Complete", &InteractionSounds::completeNarrationSound}}) {
      auto* source = Object::Create(name, soundsObject)->AddComponent<AudioSource>();
      source->clip = OneSecondClip(name);
      source->playOnAwake = false;
      sounds->*field = source;
    }
    soundsObject->SetActive(true);

    Object* story = Object::Create("Story");
    machine = story->AddComponent<StateMachine>();
    // The machine starts in Telling and moves to Told when a closing narration sends the label.
    // Nothing leads out of Told, so a second closing would not show here; the completions counter
    // is there to catch it.
    machine->states.resize(2);
    machine->states[0].id = "Telling";
    machine->states[1].id = "Told";
    machine->transitions.push_back({});
    machine->transitions[0].label = "NarrativeEnded";
    machine->transitions[0].from = "Telling";
    machine->transitions[0].to = "Told";

    panel = Object::Create("Panel");
    // The panel stays inactive while it is built. Opening is what enabling a narration does, so a
    // test chooses the moment with SetActive.
    panel->SetActive(false);
    // Made before the button, so this is the first image under the panel; the literal panel fades
    // just that one as its background.
    background = Object::Create("Background", panel)->AddComponent<ui::Image>();
    Object* buttonObject = Object::Create("Button", panel);
    buttonImage = buttonObject->AddComponent<ui::Image>();
    button = buttonObject->AddComponent<ui::Button>();
    arrow = Object::Create("Arrow", buttonObject)->AddComponent<ui::Image>();
    line = Object::Create("Line", panel)->AddComponent<ui::Text>();
    Frames(1);  // the machine enters its first state
  }

  // Works for both narration classes, which share these field names. The panel must be inactive
  // here: on an active one the component would open before it has its lines.
  template <class T>
  T* AddPanel(std::vector<std::string> lines) {
    T* n = panel->AddComponent<T>();
    n->lines = std::move(lines);
    n->stateMachine = machine;
    n->onComplete.AddListener(panel, [this] { ++completions; });
    return n;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / GetParam());
  }
  // Cuts down to whole frames and adds two, so 1 s is 32 frames at 30 a second. The spare frames
  // cover the part cut off and the frame that acts on the end of a fade.
  void Seconds(double s) { Frames(static_cast<int>(s * GetParam()) + 2); }

  /// Whether the named sound was started since the last look (it is stopped again, so each start counts
  /// once).
  bool Played(const Ref<AudioSource>& source) {
    bool playing = source->IsPlaying();
    // Stopping is what makes the next look meaningful: without it a one-second clip would still be
    // playing and count as a new start.
    source->Stop();
    return playing;
  }

  App app;
  InteractionSounds* sounds = nullptr;
  StateMachine* machine = nullptr;
  Object* panel = nullptr;
  ui::Image* background = nullptr;
  ui::Image* buttonImage = nullptr;
  ui::Button* button = nullptr;
  ui::Image* arrow = nullptr;
  ui::Text* line = nullptr;
  int completions = 0;
};

TEST_P(NarrationTest, TellsItsLinesThenClosesOnceAndLetsTheRobinWalk) {
  Narration* n = AddPanel<Narration>({"test_one", "test_two"});
  panel->SetActive(true);
  // Opening raises the counter that holds back the avatar's input. It stays at 1 until the fade
  // out has ended, and does not drop at the last press.
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  EXPECT_TRUE(Played(sounds->startNarrationSound));
  EXPECT_EQ(line->text, "The seed falls on the path.");
  EXPECT_EQ(background->color.w, 0.f);

  // Presses while it fades in are ignored.
  Frames(GetParam() / 3);
  // A third of a second in, which is 10 frames at 30 a second and 40 at 120, the fade must be
  // partly done at either rate.
  EXPECT_GT(background->color.w, 0.f);
  EXPECT_LT(background->color.w, 1.f);
  n->AdvanceNarration();
  EXPECT_EQ(n->NarrationIndex(), 0);
  EXPECT_FALSE(Played(sounds->advanceNarrationSound));

  Seconds(Narration::FADE_DURATION);
  // Every image but the arrow fades as a background, the button's own among them; the button fades
  // its normal, highlighted and selected colours and its arrow, and keeps the others.
  for (ui::Image* image : {background, buttonImage, arrow}) EXPECT_EQ(image->color.w, 1.f) << image->Name();
  EXPECT_EQ(button->colors.pressedColor.w, 1.f);
  EXPECT_EQ(button->colors.disabledColor.w, 0.5f);

  n->AdvanceNarration();
  EXPECT_TRUE(Played(sounds->advanceNarrationSound));
  EXPECT_EQ(line->text, "A bird comes and eats it.");

  // The second press goes past the last of two lines, so it closes the panel, and the complete
  // sound takes the place of the advance sound.
  n->AdvanceNarration();
  EXPECT_TRUE(Played(sounds->completeNarrationSound));
  EXPECT_FALSE(Played(sounds->advanceNarrationSound));
  // The text empties at the press, while the images are still fading.
  EXPECT_EQ(line->text, "");
  Frames(GetParam() / 3);
  EXPECT_LT(background->color.w, 1.f);
  EXPECT_LT(button->colors.normalColor.w, 1.f);
  EXPECT_EQ(button->colors.disabledColor.w, 0.5f);
  // Presses while it fades out are ignored: no sound, no second close.
  n->AdvanceNarration();
  n->AdvanceNarration();
  EXPECT_FALSE(Played(sounds->completeNarrationSound));
  // During the fade out the panel is still active and the robin still held; both change together
  // when the fade ends.
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);

  Seconds(Narration::FADE_DURATION);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  // The label reaches the machine at the end of the fade out, along with the completion.
  EXPECT_EQ(machine->CurrentState(), "Told");
  EXPECT_EQ(completions, 1);
  // A further second, longer than a late repeat of the closing should need, to show that
  // completion was raised once.
  Seconds(1);
  EXPECT_EQ(completions, 1);
}

TEST_P(NarrationTest, EmptyAndOneLinePanelsCloseOnTheFirstPressWithTheCompleteSound) {
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "no lines" : "one line");
    completions = 0;
    // Both rounds share the machine, and the first leaves it in Told; without this the second
    // round's check would pass on the old state.
    machine->ForceEnterState("Telling");
    Narration* n =
        AddPanel<Narration>(empty ? std::vector<std::string>{} : std::vector<std::string>{"test_one"});
    panel->SetActive(true);
    EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
    // With no lines there is nothing to tell, so the panel opens without the start sound, yet it
    // still raises the counter and waits for a press.
    EXPECT_EQ(Played(sounds->startNarrationSound), !empty);
    Seconds(Narration::FADE_DURATION);
    EXPECT_EQ(line->text, empty ? "" : "The seed falls on the path.");

    // With no lines or with one, the first press is already past the end, so it closes the panel.
    n->AdvanceNarration();
    EXPECT_TRUE(Played(sounds->completeNarrationSound));
    EXPECT_FALSE(Played(sounds->advanceNarrationSound));
    Seconds(Narration::FADE_DURATION);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
    EXPECT_EQ(machine->CurrentState(), "Told");
    EXPECT_EQ(completions, 1);
    // Removes the component, so that the next round's narration is alone on the panel when it
    // opens.
    Object::DestroyImmediate(n);
  }
}

// This kind shows its strings as they are given, without a table lookup, and plays neither the
// start nor the complete sound.
TEST_P(NarrationTest, TheLiteralPanelAdvancesDuringItsFadeInButNotItsFadeOut) {
  NonLocale_Narration* n = AddPanel<NonLocale_Narration>({"Look up!", "The sky is wide."});
  panel->SetActive(true);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  EXPECT_FALSE(Played(sounds->startNarrationSound));
  EXPECT_EQ(line->text, "Look up!");
  // Two frames are far from the end of the fade in, so the presses that follow land inside it.
  Frames(2);
  n->AdvanceNarration();
  EXPECT_EQ(line->text, "The sky is wide.");
  // The fade out starts from here without waiting for the fade in to finish.
  n->AdvanceNarration();  // past the end while still fading in
  EXPECT_EQ(line->text, "");
  // Two presses during the fade out; the single completion checked at the end shows that they did
  // not close the panel again.
  n->AdvanceNarration();
  n->AdvanceNarration();
  EXPECT_FALSE(Played(sounds->completeNarrationSound));
  Seconds(NonLocale_Narration::FADE_DURATION);
  EXPECT_FALSE(panel->ActiveSelf());
  // Its one faded image is the first under the panel; its button faded out with it.
  EXPECT_LT(background->color.w, 0.1f);
  // Nearly clear is enough here: the checks leave room for a last frame that stops just short of
  // 0.
  EXPECT_LT(button->colors.normalColor.w, 0.1f);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  EXPECT_EQ(machine->CurrentState(), "Told");
  EXPECT_EQ(completions, 1);
}

TEST_P(NarrationTest, LineObjectsShowWithTheirFirstLineOnly) {
  // The third line repeats the first key, which is what tells "shown with its first line" from
  // "shown with its key".
  AddPanel<Narration>({"test_one", "test_two", "test_one"});
  Narration* n = panel->GetComponent<Narration>();
  Object* seed = Object::Create("Seed");
  Object* bird = Object::Create("Bird");
  Object* earlier = Object::Create("Replaced");
  // test_one is bound twice, and the later binding, to seed, replaces the one to earlier. The
  // empty key and "nope" match none of the lines, so their bindings should do nothing.
  for (auto [key, target] :
       {std::pair{"test_one", earlier}, std::pair{"test_one", seed}, std::pair{"test_two", bird},
        std::pair{"", earlier}, std::pair{"nope", earlier}}) {
    auto* lo = panel->AddComponent<NarrationLineObject>();
    lo->lineKey = key;
    lo->target = target;
  }
  panel->SetActive(true);
  // Switched on after the opening, so that a narration still using one of the replaced or
  // unmatched bindings would show itself by switching it off.
  earlier->SetActive(true);
  Seconds(Narration::FADE_DURATION);
  struct Step {
    bool seed, bird;
  };
  // Opening shows seed; the first press shows bird and hides seed; the second reaches the repeated
  // test_one and shows neither; the third closes, still with neither.
  const Step steps[] = {{true, false}, {false, true}, {false, false}, {false, false}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      n->AdvanceNarration();
      // A line object of a later, replaced binding is left alone.
      EXPECT_TRUE(earlier->ActiveSelf());
    }
    EXPECT_EQ(seed->ActiveSelf(), steps[i].seed);
    EXPECT_EQ(bird->ActiveSelf(), steps[i].bird);
  }
}

TEST_P(NarrationTest, OpeningAndClosingFromOutsideRaisesAndLowersTheCounterEvenly) {
  Narration* n = AddPanel<Narration>({"test_one"});
  panel->SetActive(true);
  // Disabling lowers the counter and enabling raises it again, so it ends at 1; an opening that
  // was not undone would leave it at 2.
  n->SetEnabled(false);
  n->SetEnabled(true);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  // Three frames are 0.1 s at 30 a second and 0.025 s at 120, so the fade in is still running at
  // both rates.
  Frames(3);
  panel->SetActive(false);  // closed mid fade-in from outside: no label, no completion
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  // Long enough for a fade left running to finish and wrongly send its label or its completion.
  Seconds(2);
  EXPECT_EQ(machine->CurrentState(), "Telling");
  EXPECT_EQ(completions, 0);

  // Opened again, it starts from the first line.
  panel->SetActive(true);
  // Nothing of the interrupted opening carries over: the index is back at 0 and the first line is
  // shown.
  EXPECT_EQ(n->NarrationIndex(), 0);
  EXPECT_EQ(line->text, "The seed falls on the path.");
  panel->SetActive(false);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
}

TEST_P(NarrationTest, AnIntroReplacesTheLinesOfAnOpenNarratorWithoutRestartingIt) {
  Narration* n = AddPanel<Narration>({"test_one", "test_two"});
  auto* intro = Object::Create("Intro")->AddComponent<BasicIntroTextAlternator>();
  intro->myNarrator = n;
  intro->myChapterIntros.resize(1);
  intro->myChapterIntros[0].chapterName = "Sower";
  intro->myChapterIntros[0].introTexts = {"test_three", "test_two", "test_one"};

  // The error count runs on from earlier tests, so the difference is compared and not the total.
  int errors = log::ErrorCount();
  // A chapter that is not in the list logs one error and leaves the panel closed, but its name is
  // still stored in myChapter.
  intro->LoadChapterIntoNarratorAndStart("Shepherd");
  EXPECT_EQ(log::ErrorCount(), errors + 1);
  EXPECT_EQ(intro->myChapter, "Shepherd");
  EXPECT_FALSE(panel->ActiveSelf());

  intro->LoadChapterIntoNarratorAndStart("Sower");
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  // The line comes from the chapter and not from the panel's own list, so the lines were replaced
  // before the narration opened.
  EXPECT_EQ(line->text, "The farmer sows again.");
  Seconds(Narration::FADE_DURATION);
  n->AdvanceNarration();
  // The narrator is open at its second line. Loading again keeps the index at 1 and does not raise
  // the counter a second time, so no new opening has run.
  intro->LoadChapterIntoNarratorAndStart("Sower");
  EXPECT_EQ(n->NarrationIndex(), 1);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
}

TEST_P(NarrationTest, AnIntroOpensAClosedNarratorOnceWhicheverOfObjectAndComponentWasOff) {
  struct Case {
    const char* what;
    bool objectOn, componentOn;
  };
  // The three ways a narrator can be closed. With both off, switching on the object and the
  // component one after the other must still add up to one opening.
  for (Case k : {Case{"object off", false, true}, Case{"component off", true, false},
                 Case{"both off", false, false}}) {
    SCOPED_TRACE(k.what);
    // A panel of its own for each case, as the page's card is: a line of text and the narration.
    Object* card = Object::Create(std::string("Card ") + k.what);
    card->SetActive(false);
    auto* text = Object::Create("Line", card)->AddComponent<ui::Text>();
    // No state machine is given here, so the closing further down has to work without one.
    auto* n = card->AddComponent<Narration>();
    int closed = 0;
    n->onComplete.AddListener(card, [&closed] { ++closed; });
    // Set before the card is switched on; otherwise the "component off" case would open the
    // narration by itself. The counter at 0 below confirms that nothing has opened yet.
    n->SetEnabled(k.componentOn);
    card->SetActive(k.objectOn);
    EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
    auto* intro = Object::Create("Intro")->AddComponent<BasicIntroTextAlternator>();
    intro->myNarrator = n;
    // The chapter asked for is the second, so taking the first entry whatever its name would fail.
    intro->myChapterIntros.resize(2);
    intro->myChapterIntros[0].chapterName = "garden";
    intro->myChapterIntros[0].introTexts = {"test_one"};
    intro->myChapterIntros[1].chapterName = "sower";
    intro->myChapterIntros[1].introTexts = {"test_two", "test_three"};

    intro->LoadChapterIntoNarratorAndStart("sower");
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_TRUE(n->enabled());
    EXPECT_EQ(n->lines, intro->myChapterIntros[1].introTexts);
    // The opening ran once: one raise of the counter, one start sound, the chapter's first line.
    EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
    EXPECT_TRUE(Played(sounds->startNarrationSound));
    EXPECT_EQ(text->text, "A bird comes and eats it.");

    // Read to its end, it closes once and lets the robin walk.
    Seconds(Narration::FADE_DURATION);
    n->AdvanceNarration();
    EXPECT_EQ(text->text, "The farmer sows again.");
    n->AdvanceNarration();
    Seconds(Narration::FADE_DURATION);
    EXPECT_FALSE(card->ActiveSelf());
    EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
    EXPECT_EQ(closed, 1);
    // Destroys the card and the intro at once, so that the next case meets neither.
    Object::DestroyImmediate(card);
    Object::DestroyImmediate(&intro->object());
  }
}

TEST_P(NarrationTest, GravityParticlesStopsBothSystemsAndLetsWhatIsOutFall) {
  auto* intro = Object::Create("Intro")->AddComponent<BasicIntroTextAlternator>();
  ParticleSystem* systems[2];
  for (int i = 0; i < 2; ++i) {
    systems[i] = Object::Create(i == 0 ? "Glints" : "Petals")->AddComponent<ParticleSystem>();
    // A start speed of 0 means that a downward velocity can only come from gravity, and a lifetime
    // of 10 s outlasts the test, so no particle dies and the count can change only through births.
    // At 20 a second, half a second leaves about ten of them.
    systems[i]->startSpeed = RandomFloat(0);
    systems[i]->startLifetime = RandomFloat(10);
    systems[i]->rateOverTime = 20;
    systems[i]->shape = ParticleShape::Box;
    systems[i]->Play();
  }
  intro->myParts1 = systems[0];
  intro->myParts2 = systems[1];
  Seconds(0.5);
  int before[2] = {systems[0]->particleCount(), systems[1]->particleCount()};
  ASSERT_GT(before[0], 0);
  ASSERT_GT(before[1], 0);

  intro->GravityParticles();
  // The two systems get different pulls, 2 for the first and 3.3 for the second, so swapping them
  // would be noticed.
  EXPECT_FLOAT_EQ(systems[0]->gravityModifier, 2);
  EXPECT_FLOAT_EQ(systems[1]->gravityModifier, 3.3f);
  Frames(3);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(systems[i]->isEmitting());
    // Nothing new is born, and what was out lives on, falling.
    EXPECT_EQ(systems[i]->particleCount(), before[i]);
    EXPECT_LT(systems[i]->particles()[0].velocity.y, 0.f);
  }

  // A page that gives only one system still lets that one fall.
  intro->myParts2.Reset();
  // Put back to 0, so that the 2 checked below must come from the second call.
  systems[0]->gravityModifier = 0;
  int errors = log::ErrorCount();
  intro->GravityParticles();
  EXPECT_FLOAT_EQ(systems[0]->gravityModifier, 2);
  EXPECT_EQ(log::ErrorCount(), errors);
}

INSTANTIATE_TEST_SUITE_P(Narration, NarrationTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---- Letterbox -----------------------------------------------------------------------------------

class LetterboxTest : public ::testing::TestWithParam<int> {
 protected:
  // The sizes, times and listeners are in place before the canvas is switched on. The two
  // listeners add words to one string, so a single comparison checks both which events came and in
  // what order.
  void SetUp() override {
    bars = fixtures::MakeLetterbox();
    Object* canvas = &bars->object();
    bars->sizePercentLandscape = 0.12f;
    bars->sizePercentPortrait = 0.2f;
    bars->timeToAnimateIn = 0.4f;
    bars->timeToStay = 1;
    bars->OnAnimatedInCompleted.AddListener(canvas, [this] { events += "in "; });
    bars->OnAnimatedOutCompleted.AddListener(canvas, [this] { events += "out "; });
    canvas->SetActive(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / GetParam());
  }
  /// Runs whole frames until `seconds` have passed, and one more for the frame that lands on the end.
  void Seconds(double s) { Frames(static_cast<int>(s * GetParam() + 0.5) + 1); }
  // The height of a bar, in the canvas's units and not in screen pixels.
  float Top() const { return bars->myBars.topBar->sizeDelta.y; }
  float Bottom() const { return bars->myBars.bottomBar->sizeDelta.y; }

  App app;
  Letterboxing* bars = nullptr;
  std::string events;
};

TEST_P(LetterboxTest, ABlinkClosesAndOpensInAFifthOfASecondBackToTheLetterbox) {
  EXPECT_EQ(Letterboxing::Instance(), bars);
  EXPECT_EQ(Top(), 0.f);
  bars->TriggerNow();
  Seconds(bars->timeToAnimateIn);
  // 12 percent of the reference height of 720, which is 86.4 units for one bar.
  EXPECT_FLOAT_EQ(Top(), 720 * 0.12f);
  EXPECT_TRUE(bars->AmILetterboxed());
  EXPECT_EQ(events, "in ");  // without the stay the bars stay put

  struct Case {
    bool letterboxed;
    float height;
    const char* events;
  };
  // The order counts: the first case uses the letterbox left in place above, and the second slides
  // it out first. The strings also fix the order of callbacks and events: the closed callback runs
  // before the "in" event, and the "out" event comes before the opened callback.
  for (Case k : {Case{true, 720 * 0.12f, "closed reopened in out opened "},
                 Case{false, 0.f, "closed in out opened "}}) {
    SCOPED_TRACE(k.letterboxed);
    if (!k.letterboxed) {
      bars->ManualAnimateOut();
      Seconds(bars->timeToAnimateOut);
    }
    events.clear();
    // Read before the blink starts, because the blink moves the bars; the callback uses it to
    // choose the way back.
    bool wasLetterboxed = bars->AmILetterboxed();
    EXPECT_EQ(wasLetterboxed, k.letterboxed);
    double start = clock::Time(), closedAt = -1, openedAt = -1;
    float closedHeight = -1;
    // Both callbacks refer to variables of this loop pass, so they have to run within the half
    // second stepped below, before those variables go.
    bars->BlinkIn(
        [&] {
          events += "closed ";
          closedAt = clock::Time();
          closedHeight = Top();
          auto opened = [&] {
            events += "opened ";
            openedAt = clock::Time();
          };
          if (wasLetterboxed) {
            events += "reopened ";
            bars->BlinkOutToLetterbox(opened, 0.2f);
          } else {
            bars->BlinkOut(opened, 0.2f);
          }
        },
        0.2f);
    // Two halves of 0.2 s, each up to a frame late, take at most about 0.47 s at 30 frames a
    // second, so both have ended by now.
    Seconds(0.5);
    const double frame = 1.0 / GetParam(), slack = 1e-4;
    // Each half takes 0.2 s: it ends on the first frame that reaches it.
    EXPECT_GE(closedAt - start, 0.2 - slack);
    EXPECT_LE(closedAt - start, 0.2 + frame + slack);
    EXPECT_GE(openedAt - closedAt, 0.2 - slack);
    EXPECT_LE(openedAt - closedAt, 0.2 + frame + slack);
    EXPECT_FLOAT_EQ(closedHeight, 360.f);  // half the reference height each: the screen is covered
    EXPECT_FLOAT_EQ(Top(), k.height);
    // The bars move as a pair, so the bottom one has to match whatever height the top one has.
    EXPECT_EQ(Bottom(), Top());
    EXPECT_EQ(bars->AmILetterboxed(), k.letterboxed);
    EXPECT_EQ(events, k.events);
  }
}

TEST_P(LetterboxTest, WithTheStayTheBarsLeaveOnTheirOwnAndRefuseTheManualSlideOut) {
  std::vector<std::string> lines;
  auto sink = log::AddSink([&](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
  bars->useTimeToStay = true;
  // Five seconds would still be running at the check below, so bars that are gone by then must
  // have used another time.
  bars->timeToAnimateOut = 5;  // not used by the stay's slide out
  bars->TriggerNow();
  Seconds(bars->timeToAnimateIn);
  EXPECT_TRUE(bars->AmILetterboxed());
  bars->ManualAnimateOut();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "ManualAnimateOut called when using TimeToStay functionality for letterbox."),
            lines.end());
  // The stay is 1 s and the slide out takes timeToAnimateIn again, 0.4 s, so the bars are gone
  // after 1.4 s. The manual call above changed nothing in that.
  Seconds(bars->timeToStay + bars->timeToAnimateIn);
  EXPECT_EQ(Top(), 0.f);
  EXPECT_EQ(events, "in out ");

  // With the stay off, the same manual call is accepted and adds a second "in out" to the events.
  bars->useTimeToStay = false;
  bars->TriggerNow();
  Seconds(bars->timeToAnimateIn);
  bars->ManualAnimateOut();
  Seconds(bars->timeToAnimateOut);
  EXPECT_EQ(Top(), 0.f);
  EXPECT_EQ(events, "in out in out ");
}

TEST_P(LetterboxTest, HeightsFollowTheScreenShapeAndASecondPairRemovesItself) {
  struct Case {
    glm::ivec2 screen;
    float letterbox, blink;
  };
  // Landscape takes 12 percent of 720, which is 86.4, and portrait 20 percent of 1280, which is
  // 256. A blink is half the height, 360 or 640. A square screen counts as landscape.
  for (Case k : {Case{{1280, 720}, 720 * 0.12f, 360}, Case{{720, 1280}, 1280 * 0.2f, 640},
                 Case{{1000, 1000}, 720 * 0.12f, 360}}) {
    platform::SetScreenSize(k.screen);
    EXPECT_FLOAT_EQ(bars->LetterboxHeight(), k.letterbox);
    EXPECT_FLOAT_EQ(bars->BlinkHeight(), k.blink);
  }
  // Held through a Ref, which can be asked about the object after it has been destroyed, as a
  // plain pointer could not.
  Ref<Object> second(Object::Create("Second"));
  second->AddComponent<Letterboxing>();
  // The second pair may go at the end of the frame, so one frame is run before looking.
  Frames(1);
  EXPECT_EQ(Letterboxing::Instance(), bars);
  EXPECT_TRUE(!second || second->IsDestroyed());
}

TEST_P(LetterboxTest, KeyThreeSlidesTheLetterboxInAndKeyFourOut) {
  // The flag says whether the key went down, so false is a release, which is what starts the
  // slide.
  platform::Events().keys.push_back({"3", false});
  Seconds(bars->timeToAnimateIn);
  EXPECT_TRUE(bars->AmILetterboxed());
  platform::Events().keys.push_back({"4", true});
  // Two frames are enough for a slide out begun by the press to have cleared the letterboxed
  // state.
  Frames(2);
  EXPECT_TRUE(bars->AmILetterboxed());  // on release, not press
  platform::Events().keys.push_back({"4", false});
  Seconds(bars->timeToAnimateOut);
  EXPECT_EQ(Top(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Narration, LetterboxTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
}  // namespace kavel
