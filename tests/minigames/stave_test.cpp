/*
 * Plays two small scenes through an App frame by frame and checks what they show along the way: a
 * stave that spawns, pops, crashes and sends off notes, and a promise picture that comes into
 * focus, fades and flies to its target. A fixture builds its scene on an inactive object, and a
 * test switches that object on once its own settings are in place. Time passes just in Play, which
 * turns seconds into frames, so checks between two calls of Play see the scene in the same frame.
 * Both fixtures run at 30 and at 120 frames a second, so results may not depend on the frame
 * length. Objects that may die during a test are held by Ref, which tests false once its object is
 * gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/fades/scale_pulses.h"
#include "behaviours/light/light_color_controller.h"
#include "engine/fixtures.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "minigames/stave/music_note_spawner.h"
#include "minigames/stave/musical_note.h"
#include "minigames/stave/promise_remembered.h"

namespace kavel {
namespace {

const Color kGold{1, 0.8f, 0.2f, 1};
const Color kRose{1, 0.5f, 0.6f, 1};
// Differs from both note colours, so a note that kept the template's colour can be told from one
// that was tinted.
const Color kTemplateColour{0.3f, 0.2f, 0.1f, 1};

/// Counts the taps it hears and remembers the last note.
class TapCounter : public Component {
 public:
  int taps = 0;
  Ref<MusicalNote> last;
  void Heard(Ref<MusicalNote> note) {
    ++taps;
    last = note;
  }
};

// A stave whose box is 6 units wide and 5 high, its bottom-left corner at (-3, -2): columns one unit
// apart from x = -3, rows one unit apart from y = -2. Its origin, where notes set off, is at (0, 1). The
// note template has a picture below its root and, with `puff`, an evaporation effect.
class StaveTest : public fixtures::LogLines, public ::testing::TestWithParam<int> {
 protected:
  // The stave stays inactive while it is wired, so its components first run with the box, colours
  // and template in place. The order matters to the tests too: what they change on the template
  // must be set before they activate the stave and spawn.
  void SetUp() override {
    stave = Object::Create("Stave");
    stave->SetActive(false);
    stave->transform().SetLocalPosition(glm::vec3(0, 1, 0));
    auto* box = stave->AddComponent<BoxCollider2D>();
    box->size = {6, 5};
    // Relative to the stave's origin. The box centre is at y = 1 - 0.5 = 0.5, and half the height
    // below it, 0.5 - 2.5, gives the bottom row at -2.
    box->offset = {0, -0.5f};
    spawner = stave->AddComponent<MusicNoteSpawner>();
    spawner->noteColours = {kGold, kRose};
    counter = stave->AddComponent<TapCounter>();
    spawner->onTapNoteHandler.AddListener(counter, &TapCounter::Heard);

    Object* note = Object::Create("Note", stave);
    // The template is a child of the stave but inactive, so it is not drawn as a note and
    // GetComponentsInChildren on the stave does not count it.
    note->SetActive(false);
    auto* musical = note->AddComponent<MusicalNote>();
    Object* picture = Object::Create("Picture", note);
    auto* sprite = picture->AddComponent<SpriteRenderer>();
    sprite->color = kTemplateColour;
    musical->noteRenderer = sprite;
    spawner->notePrefab = musical;
  }
  /// Gives the template an evaporation effect that stays inactive until a note bursts.
  ParticleSystem* AddPuff(MusicalNote& note) {
    Object* puff = Object::Create("Puff", &note.object());
    puff->SetActive(false);
    auto* effect = puff->AddComponent<ParticleSystem>();
    effect->looping = false;
    // The two alphas differ so that squaring shows: 0.5 becomes 0.25 while 1 stays 1.
    effect->startColor = RandomColor(Color(1, 1, 1, 0.5f), Color(1, 1, 1, 1));
    note.evaporateParticles = effect;
    return effect;
  }
  double Fps() const { return GetParam(); }
  void Play(double seconds) {
    // Rounded rather than cut off, since a product that lands just under a whole number would
    // otherwise lose a frame. The time played can differ from the time asked by up to half a
    // frame, so tests leave a margin around each deadline.
    const int frames = static_cast<int>(std::lround(seconds * Fps()));
    for (int i = 0; i < frames; ++i) app.Frame(1.0 / Fps());
  }
  glm::vec3 At(const Ref<MusicalNote>& n) const { return n->transform().position(); }

  // A member, so it exists before SetUp creates the first object, and each test starts with a
  // fresh one.
  App app;
  Object* stave = nullptr;
  MusicNoteSpawner* spawner = nullptr;
  TapCounter* counter = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Fps, StaveTest, ::testing::Values(30, 120));

TEST_P(StaveTest, NotesFlyFromTheOriginToTheirColumnAndRow) {
  stave->SetActive(true);
  EXPECT_EQ(spawner->spawnBounds.center, glm::vec2(0, 0.5f));
  EXPECT_EQ(spawner->spawnBounds.size, glm::vec2(6, 5));

  // The column comes from the order of spawning and the row from the pitch. The third note, with
  // pitch 4, belongs at x = -3 + 2 = -1 and y = -2 + 4 = 2. Two colours are set, so pitches 0 and
  // 1 have one and pitches 4 and 2 do not.
  struct Case {
    int pitch;
    glm::vec2 place;  // column k is the k-th note
    Color colour;
    bool grows;
  } cases[] = {{0, {-3, -2}, kGold, true},
               {1, {-2, -1}, kRose, true},
               {4, {-1, 2}, kTemplateColour, false},  // outside the colours: kept, neither fading nor growing
               {2, {0, 0}, kTemplateColour, false}};
  std::vector<Ref<MusicalNote>> made;
  for (const Case& c : cases) {
    MusicalNote* note = spawner->DoSpawnNote(c.pitch, true);
    ASSERT_NE(note, nullptr);
    made.push_back(note);
    EXPECT_EQ(note->object().Parent(), stave);
    EXPECT_EQ(note->transform().position(), glm::vec3(0, 1, 0)) << "it sets off from the stave's origin";
    EXPECT_EQ(note->noteIndex, c.pitch);
    EXPECT_EQ(note->noteSequence, static_cast<int>(made.size()) - 1);
    EXPECT_TRUE(note->object().ActiveSelf());
    // A note with a colour starts at scale 0 and alpha 0 and reaches full size and colour within
    // 0.3 s, well before it arrives at its place.
    EXPECT_EQ(note->transform().localScale().x, c.grows ? 0.f : 1.f);
    EXPECT_EQ(note->noteRenderer->color.w, c.grows ? 0.f : 1.f);
  }
  // No frame has run since the notes were made, so the clock still reads their spawn time and an
  // exact comparison holds.
  EXPECT_EQ(spawner->minimumPopTime, app.clock().time + 1.5);
  Play(0.3);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->noteRenderer->color, cases[i].colour) << i;
    EXPECT_EQ(made[i]->transform().localScale(), glm::vec3(1)) << i;
  }
  // Brings the total to 1.1 s, by which time the notes have landed.
  Play(0.8);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_NEAR(At(made[i]).x, cases[i].place.x, 1e-4) << i;
    EXPECT_NEAR(At(made[i]).y, cases[i].place.y, 1e-4) << i;
  }
  EXPECT_EQ(spawner->notes.size(), 4u);
  EXPECT_EQ(spawner->notes[0], made[0]);
  EXPECT_EQ(spawner->notePrefab->object().ActiveSelf(), false) << "the template stays as it was";
}

TEST_P(StaveTest, TheFifthNotePopsTheFourAtOnceOnceTheyHaveShownLongEnough) {
  stave->SetActive(true);
  for (int i = 0; i < 4; ++i) spawner->SpawnNote(i % 2);
  ASSERT_EQ(spawner->notes.size(), 4u) << "the fourth note is added without popping";
  // A copy, because the pop empties the spawner's own list.
  std::vector<Ref<MusicalNote>> four = spawner->notes;
  // Just past the 1.5 s that the fourth note must have shown. SpawnNote can then pop within the
  // call instead of leaving a pop waiting.
  Play(1.55);
  spawner->SpawnNote(1);
  // The check runs in the same frame as the pop, so it accepts a reference that is already empty
  // as well as an object that is marked destroyed but not yet gone.
  for (const Ref<MusicalNote>& n : four)
    EXPECT_TRUE(!n || n->object().IsDestroyed()) << "popped at once (evaporated without an effect)";
  ASSERT_EQ(spawner->notes.size(), 1u);
  EXPECT_EQ(spawner->notes[0]->noteSequence, 0) << "the new note takes the first column";
}

TEST_P(StaveTest, ASoonerFifthNoteTakesTheFifthColumnAndGoesWithTheOthers) {
  stave->SetActive(true);
  for (int i = 0; i < 4; ++i) spawner->SpawnNote(0);
  // The fourth note came at 0 s, so the pop is due at 1.5 s. The fifth comes at 0.5 s and does not
  // push that back: the five are still there at 1.4 s and gone at 1.6 s.
  Play(0.5);
  spawner->SpawnNote(1);
  ASSERT_EQ(spawner->notes.size(), 5u) << "the pop waits for the fourth note to have shown 1.5 s";
  EXPECT_EQ(spawner->notes[4]->noteSequence, 4);
  Play(0.9);
  EXPECT_EQ(spawner->notes.size(), 5u);
  Play(0.2);
  EXPECT_TRUE(spawner->notes.empty()) << "all five go when the wait ends";
}

TEST_P(StaveTest, APopTakesTheNotesAddedWhileItWaits) {
  stave->SetActive(true);
  spawner->DoSpawnNote(0, true);
  // With the note made at 0 s, the pop is due at 1.5 s. The late note joins at 1.0 s and still
  // goes with it, so the pop takes what the stave holds when the wait ends, not what it held when
  // asked.
  spawner->ClearLyric();
  Play(1);
  Ref<MusicalNote> late = spawner->DoSpawnNote(1, true);
  EXPECT_EQ(late->noteSequence, 1);
  Play(0.4);
  EXPECT_EQ(spawner->notes.size(), 2u);
  Play(0.2);
  EXPECT_TRUE(spawner->notes.empty());
  Play(0.1);
  EXPECT_FALSE(late);
}

TEST_P(StaveTest, ALyricMarkerNamesItsKeyAndAsksForAPopOnlyOnACrowdedStave) {
  // Gives the key a translation, so that the lookup succeeds and no missing entry is logged.
  text::SetEntry("Dialogue", "promises_test_line", "A land to live in");
  stave->SetActive(true);
  // The key is the text after the colon up to the first space, and the word before the colon makes
  // no difference. A valid marker asks for a pop from three notes upward; with two it is logged
  // but the notes stay.
  struct Case {
    const char* marker;
    int notes;
    const char* key;  // logged; null: nothing happens
    bool pops;
  } cases[] = {
      {"promises_test_line", 3, nullptr, false},  // no colon
      {"Lyric:", 3, nullptr, false},              // no key after it
      {"Lyric:promises_test_line", 2, "promises_test_line", false},
      {"Lyric:promises_test_line", 3, "promises_test_line", true},
      {"Song:promises_test_line and more words", 4, "promises_test_line", true},
  };
  for (const Case& c : cases) {
    // Switching the stave off and on empties it, so each case counts its notes from zero. Clearing
    // the lines keeps the previous case's log from answering for this one.
    stave->SetActive(false);
    stave->SetActive(true);
    lines.clear();
    for (int i = 0; i < c.notes; ++i) spawner->DoSpawnNote(0, false);
    spawner->SetNextLyric(c.marker);
    EXPECT_EQ(spawner->popExistingNotesOnSpawn, c.pops) << c.marker << " on " << c.notes;
    EXPECT_EQ(Logged("Displaying lyric with key"), c.key != nullptr) << c.marker;
    if (c.key) {
      EXPECT_TRUE(Logged(std::string("Displaying lyric with key ") + c.key)) << c.marker;
    }
    EXPECT_FALSE(Logged("No translation")) << c.marker;
  }
  // The flag pops the next note's stave, though it holds fewer than four, and is cleared by it.
  stave->SetActive(false);
  stave->SetActive(true);
  for (int i = 0; i < 3; ++i) spawner->DoSpawnNote(0, false);
  spawner->SetNextLyric("Lyric:promises_test_line");
  // Outlasts the 1.5 s the notes must show, so the pop happens inside SpawnNote and the new note
  // is left alone in the first column.
  Play(1.6);
  spawner->SpawnNote(1);
  EXPECT_FALSE(spawner->popExistingNotesOnSpawn);
  ASSERT_EQ(spawner->notes.size(), 1u);
  EXPECT_EQ(spawner->notes[0]->noteSequence, 0);
}

TEST_P(StaveTest, CrashedNotesFallTipFadeAndGo) {
  stave->SetActive(true);
  std::vector<Ref<MusicalNote>> made;
  for (int i = 0; i < 3; ++i) made.push_back(spawner->DoSpawnNote(i, true));
  // Lets the notes reach their rows, so the fall is measured from rest and not from a point on the
  // way in.
  Play(1.2);
  const float restY = At(made[1]).y;
  spawner->CrashNotes();
  EXPECT_TRUE(spawner->notes.empty()) << "emptied at once";
  Play(0.5);
  for (const Ref<MusicalNote>& n : made) {
    ASSERT_TRUE(n);
    // The absolute value allows a tip to either side, and the extra 0.01 absorbs rounding at the
    // 45 degree limit.
    EXPECT_LE(std::abs(n->transform().localEulerAngles().z), 45.01f);
  }
  // At 1.4 s after the crash the note must still exist, low and faint; by 1.6 s it must be
  // destroyed. The assertion that follows guards the reads through the reference.
  Play(0.9);
  ASSERT_TRUE(made[1]);
  EXPECT_LT(At(made[1]).y, restY - 3.5f);
  EXPECT_LT(made[1]->noteRenderer->color.w, 0.5f);
  Play(0.2);
  for (const Ref<MusicalNote>& n : made) EXPECT_FALSE(n);
  // A new note after the crash starts the columns again.
  EXPECT_EQ(spawner->DoSpawnNote(0, true)->noteSequence, 0);
}

TEST_P(StaveTest, AFlightToAPointTakesTheFirstNoteAndAddsOneOnAnEmptyStave) {
  stave->SetActive(true);
  // An empty stave first gets a note of pitch 0, which leaves the list in the same call. It has to
  // be looked up among the stave's children because the list no longer holds it.
  spawner->TransitionNoteToPoint({5, 4, 0}, 1);
  EXPECT_TRUE(spawner->notes.empty()) << "added and sent at once";
  std::vector<MusicalNote*> flying = stave->GetComponentsInChildren<MusicalNote>();
  ASSERT_EQ(flying.size(), 1u);
  // Moved into a Ref before time passes, since the raw pointer in the vector would dangle once the
  // flight ends.
  Ref<MusicalNote> sent = flying[0];
  EXPECT_EQ(sent->noteIndex, 0);
  Play(0.95);
  ASSERT_TRUE(sent);
  EXPECT_LT(sent->transform().localScale().x, 0.6f);
  Play(0.1);
  EXPECT_FALSE(sent) << "destroyed when its move ends";

  // With notes on the stave, the oldest goes and the others stay.
  Ref<MusicalNote> first = spawner->DoSpawnNote(0, true);
  Ref<MusicalNote> second = spawner->DoSpawnNote(1, true);
  spawner->TransitionNoteToPoint({5, 4, 0}, 0.5f);
  ASSERT_EQ(spawner->notes.size(), 1u);
  EXPECT_EQ(spawner->notes[0], second);
  Play(0.45);
  ASSERT_TRUE(first);
  // Sent off in the frame it was spawned, the note would also be heading for its column at x = -3.
  // After 0.45 s of a 0.5 s flight, constant speed from x = 0 would reach only about 4.5, so the
  // tolerance of 0.3 also needs a flight that has covered most of its way early.
  EXPECT_NEAR(At(first).x, 5, 0.3) << "the flight is not held back by the note's way in";
  Play(0.1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

// A note destroyed from outside (its object removed by the stage, or one that evaporated without knowing
// its stave) leaves its column; before, it kept the column and the next flight to a point used it dead.
TEST_P(StaveTest, ANoteDestroyedFromOutsideLeavesTheStave) {
  stave->SetActive(true);
  Ref<MusicalNote> gone = spawner->DoSpawnNote(0, true);
  Ref<MusicalNote> kept = spawner->DoSpawnNote(1, true);
  Object::Destroy(&gone->object());
  Play(0.1);
  // The index is the number of notes held at the time: with one of two gone, the new note gets 1,
  // not 2.
  EXPECT_EQ(spawner->DoSpawnNote(2, true)->noteSequence, 1);
  spawner->TransitionNoteToPoint({5, 4, 0}, 0.5f);
  Play(0.6);
  EXPECT_FALSE(kept) << "the live first note flew";
  EXPECT_EQ(spawner->notes.size(), 1u);
}

TEST_P(StaveTest, ADisabledStaveHoldsNothingAndItsWaitingPopSparesTheNextNotes) {
  stave->SetActive(true);
  Ref<MusicalNote> before = spawner->DoSpawnNote(0, true);
  spawner->ClearLyric();  // waits 1.5 s
  // The component is disabled while its object stays active; the stave must refuse work in this
  // state as well as when the whole object is inactive, which the end of the test checks.
  spawner->SetEnabled(false);
  Play(0.1);
  EXPECT_FALSE(before) << "disabling destroys the notes";
  EXPECT_TRUE(spawner->notes.empty());
  EXPECT_EQ(spawner->DoSpawnNote(0, true), nullptr);
  // These calls must be harmless on a disabled stave: no note appears and no new pop is left
  // waiting for when it is enabled again.
  spawner->SpawnNote(0);
  spawner->CrashNotes();
  spawner->ClearLyric();
  EXPECT_EQ(stave->GetComponentsInChildren<MusicalNote>().size(), 0u);

  spawner->SetEnabled(true);
  spawner->minimumPopTime = 0;
  Ref<MusicalNote> after = spawner->DoSpawnNote(0, true);
  // Longer than the 1.5 s wait, so a pop still pending from before the disabling would have taken
  // the note by now.
  Play(2);
  EXPECT_TRUE(after) << "the pop asked before the disabling took nothing";
  EXPECT_EQ(spawner->notes.size(), 1u);

  stave->SetActive(false);
  EXPECT_EQ(spawner->DoSpawnNote(0, true), nullptr) << "nor while the stave is not active";
}

TEST_P(StaveTest, ATappedNoteTellsTheStaveBurstsInItsColourAndGoesAtTheEffectsEnd) {
  ParticleSystem* templatePuff = AddPuff(*spawner->notePrefab);
  (void)templatePuff;
  // Set on the template before spawning, so that notes made from it can reach this stave when they
  // are tapped.
  spawner->notePrefab->spawner = spawner;
  stave->SetActive(true);
  Ref<MusicalNote> note = spawner->DoSpawnNote(1, true);
  Ref<MusicalNote> other = spawner->DoSpawnNote(0, true);
  // Past the fade in, so the picture has its full colour when the burst copies it to the effect.
  Play(0.5);
  ParticleSystem* puff = note->evaporateParticles.get();
  ASSERT_NE(puff, nullptr);
  ASSERT_FALSE(puff->object().ActiveSelf());

  note->TapNote();
  note->TapNote();  // a second finger on the bursting note
  EXPECT_EQ(counter->taps, 1) << "a bursting note takes no more taps";
  EXPECT_EQ(counter->last, note);
  EXPECT_TRUE(puff->object().ActiveInHierarchy());
  EXPECT_EQ(puff->object().Parent(), stave) << "the effect leaves the note, staying in the stage";
  EXPECT_FALSE(note->noteRenderer->enabled()) << "the picture is hidden";
  // The start colours take the picture's colour, each keeping the square of its own alpha.
  EXPECT_EQ(puff->startColor.min, Color(kRose.x, kRose.y, kRose.z, 0.25f));
  EXPECT_EQ(puff->startColor.max, Color(kRose.x, kRose.y, kRose.z, 1.f));
  ASSERT_EQ(spawner->notes.size(), 1u) << "the note leaves its stave";
  EXPECT_EQ(spawner->notes[0], other);

  // A pop that reaches a bursting note does not burst it again.
  note->Evaporate();
  // A second burst would square the alpha again, from 0.25 to 0.0625, so an unchanged value shows
  // that the call did nothing to the effect.
  EXPECT_EQ(puff->startColor.min.w, 0.25f);

  Play(0.5);
  EXPECT_TRUE(note) << "the note stays until the effect ends";
  Ref<Object> puffObject(&puff->object());
  // Called directly in place of waiting for the effect. The effect is no longer a child of the
  // note, so destroying the note alone would leave it in the stage; both must be gone.
  note->EvaporationComplete();
  Play(0.05);
  EXPECT_FALSE(note);
  EXPECT_FALSE(puffObject);
}

TEST_P(StaveTest, AFloatingPictureTracesAFigureOfEight) {
  MusicalNote& prefab = *spawner->notePrefab;
  prefab.isFloating = true;
  prefab.floatFrequency = 2;
  prefab.floatMagnitude = {0.2f, 0.1f, 0};
  stave->SetActive(true);
  Ref<MusicalNote> note = spawner->DoSpawnNote(0, true);
  const double start = note->startTime;
  Play(0.5);
  // The phase is the time since the note's own start times the frequency of 2. After 0.5 s it is
  // 1, which gives x = -0.2 cos 1, about -0.108, and y = 0.1 sin 2, about 0.091. The vertical
  // swing runs twice as fast as the horizontal one, which makes the eight.
  const double t = (app.clock().time - start) * 2;
  // The local position of the picture, so the flight of the note's root does not mix into the
  // figure.
  const glm::vec3 p = note->noteRenderer->transform().localPosition();
  EXPECT_NEAR(p.x, -0.2 * std::cos(t), 1e-4);
  EXPECT_NEAR(p.y, 0.1 * std::sin(2 * t), 1e-4);
  EXPECT_EQ(p.z, 0);
}

// A promise in the sky: a picture with its word, a colour timeline, a pulse and a box that come on when
// it comes into focus, a target to lock into and a sound to show.
class PromiseTest : public fixtures::LogLines, public ::testing::TestWithParam<int> {
 protected:
  // The text and the sprite are not handed to the promise: it finds them on its own object when
  // activated. The focus controller, the target and the sound have to be assigned.
  void SetUp() override {
    parent = Object::Create("Sky");
    parent->transform().SetLocalPosition(glm::vec3(1, 2, 0));
    object = Object::Create("Land Promise", parent);
    object->SetActive(false);
    object->transform().SetLocalPosition(glm::vec3(1, 0, 0));
    focus = object->AddComponent<LightColorController>();
    // Neither end of the timeline, so the tests can see activation set it to 0 and coming into
    // focus set it to 1.
    focus->targetTime = 0.5f;
    sprite = object->AddComponent<SpriteRenderer>();
    text = object->AddComponent<text::TextMesh>();
    box = object->AddComponent<BoxCollider2D>();
    box->SetEnabled(false);
    pulse = object->AddComponent<PulseScale>();
    pulse->SetEnabled(false);
    promise = object->AddComponent<PromiseRemembered>();
    promise->focusController = focus;
    target = Object::Create("Land Place");
    target->transform().SetLocalPosition(glm::vec3(-4, -3, 0));
    promise->target = target;
    sound = Object::Create("Kept");
    sound->SetActive(false);
    promise->sound = sound;
    promise->onComplete.AddListener(promise, [this] { ++completions; });
  }
  void Play(double seconds) {
    const int fps = GetParam();
    // Halves round up: 0.25 s at 30 frames a second is 7.5, played as 8 frames.
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) app.Frame(1.0 / fps);
  }

  App app;
  Object *parent = nullptr, *object = nullptr, *target = nullptr, *sound = nullptr;
  LightColorController* focus = nullptr;
  SpriteRenderer* sprite = nullptr;
  text::TextMesh* text = nullptr;
  BoxCollider2D* box = nullptr;
  PulseScale* pulse = nullptr;
  PromiseRemembered* promise = nullptr;
  int completions = 0;
};

INSTANTIATE_TEST_SUITE_P(Fps, PromiseTest, ::testing::Values(30, 120));

TEST_P(PromiseTest, ItWaitsOutOfFocusAndComesIntoFocusWhenAsked) {
  object->SetActive(true);
  EXPECT_EQ(promise->textMesh.get(), text);
  EXPECT_EQ(promise->spriteRenderer.get(), sprite);
  EXPECT_EQ(focus->targetTime, 0.f);
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(pulse->enabled());
  promise->ComeInToFocus();
  EXPECT_EQ(focus->targetTime, 1.f);
  EXPECT_TRUE(box->enabled());
  EXPECT_TRUE(pulse->enabled());
  Play(1.2);
  EXPECT_EQ(focus->timeValue(), 1.f) << "the timeline runs to its end";
}

TEST_P(PromiseTest, SetAlphaFadesUpFromWhereItIsAndDownFromNothing) {
  object->SetActive(true);
  // A rise starts from the present alpha, but a fall first drops to 0 and then climbs to its goal:
  // from 1 to 0.3 the picture vanishes at once and fades in to 0.3. Equal values leave it where it
  // is.
  struct Case {
    float from, to;
    float startsAt;  // where the fade begins
  } cases[] = {{0.4f, 1, 0.4f}, {1, 0.3f, 0}, {0.8f, 0.05f, 0}, {0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    sprite->color.w = c.from;
    text->color.w = c.from;
    promise->SetAlpha(c.to);
    EXPECT_EQ(sprite->color.w, c.startsAt) << c.from << " to " << c.to;
    EXPECT_EQ(text->color.w, c.startsAt);
    // Catches the fade midway; the later 0.25 s takes it past its end.
    Play(0.1);
    // On its way: past where it began, short of where it goes.
    if (c.to != c.startsAt) {
      EXPECT_GT(sprite->color.w, c.startsAt) << c.from << " to " << c.to;
      EXPECT_LT(sprite->color.w, c.to) << c.from << " to " << c.to;
    }
    EXPECT_NEAR(text->color.w, sprite->color.w, 1e-5);
    Play(0.25);
    EXPECT_NEAR(sprite->color.w, c.to, 1e-5);
    EXPECT_NEAR(text->color.w, c.to, 1e-5);
  }
  // A fade asked while another runs takes over: the earlier one does not pull it back.
  promise->SetAlpha(0);
  Play(0.1);
  promise->SetAlpha(1);
  Play(0.3);
  EXPECT_NEAR(sprite->color.w, 1, 1e-5);
}

TEST_P(PromiseTest, LockedInItLeavesItsParentShrinksShowsItsSoundFliesAndCompletesOnce) {
  object->SetActive(true);
  // The promise destroys its own object after completing, so the raw pointer must not be used
  // after that point.
  Ref<Object> self(object);
  promise->ComeInToFocus();
  Play(0.2);
  promise->LockIn(0.5f);
  EXPECT_EQ(object->Parent(), nullptr);
  EXPECT_EQ(object->transform().position(), glm::vec3(2, 2, 0)) << "keeping its world place";
  // Must be ignored: had it restarted the move without a delay, the sound would already show at
  // 0.4 s. The first call stands, with the sound on by 0.55 s and completion by 1.15 s.
  promise->LockIn(0);  // the child taps again while it waits
  Play(0.4);
  EXPECT_FALSE(sound->ActiveSelf()) << "nothing before the delay";
  Play(0.15);
  EXPECT_TRUE(sound->ActiveSelf());
  EXPECT_EQ(completions, 0);
  Play(0.6);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(Logged("PromisesRemembered onComplete Land Promise"));
  Play(1);
  EXPECT_EQ(completions, 1) << "kept once, however often it is touched";
  EXPECT_FALSE(self);
}

TEST_P(PromiseTest, ItArrivesSmallAtTheTarget) {
  object->SetActive(true);
  Ref<Object> self(object);
  promise->LockIn(0);
  glm::vec3 lastAt{0}, lastScale{0};
  // Place and scale are read inside the callback because the object still exists there and is
  // destroyed soon after. The locals are captured by reference and outlive the frames that can
  // call it.
  promise->onComplete.AddListener(promise, [&] {
    lastAt = self->transform().position();
    lastScale = self->transform().localScale();
  });
  Play(0.6);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(glm::distance(lastAt, glm::vec3(-4, -3, 0)), 0, 1e-4);
  EXPECT_NEAR(lastScale.x, 0.3f, 1e-4);
  Play(0.05);
  EXPECT_FALSE(self);
}

}  // namespace
}  // namespace kavel
