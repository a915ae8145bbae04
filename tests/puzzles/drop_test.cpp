/*
 * Checks what happens to objects and events when something is dropped, snatched, struck or dragged
 * over a zone. The first fixture builds objects in code and calls the handlers directly, so no
 * finger or physics contact has to be simulated; event counters and captured log lines record the
 * outcome. Most handlers keep state between calls, so the order of calls within a test matters.
 * The second fixture writes a stage file to a temporary content root, loads it and drops through
 * the receiver, which also covers the event wiring in the data.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/stage/stage_controller.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/drop.h"
#include "puzzles/drop/carried.h"
#include "puzzles/drop/drop_reactions.h"

namespace kavel {
namespace {

using Lines = std::vector<std::string>;

/// The log lines written while it lives, information lines included.
struct LogLines {
  // Declared before the sink because the callback writes here: members are destroyed in reverse
  // order, so the token goes first.
  Lines lines;
  // The callback holds `this`, so the struct must stay at one address while the sink is
  // registered.
  log::SinkToken sink = log::AddSink([this](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
  // Compares whole lines, so the expected text must be the complete line and not a part of it.
  int Count(std::string_view line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

class DropReactionsTest : public ::testing::Test {
 protected:
  /// Objects under one parent, the first `shown` of them active (a string of 0s and 1s).
  std::vector<Ref<Object>> Stages(const std::string& shown) {
    // There is one object per character, and its own character decides whether it is active: "010"
    // gives Stage 0 hidden, Stage 1 shown, Stage 2 hidden. Numbering from 0 is what the log test
    // relies on when it expects "Stage 2".
    std::vector<Ref<Object>> out;
    for (size_t i = 0; i < shown.size(); ++i) {
      Object* o = Object::Create("Stage " + std::to_string(i));
      o->SetActive(shown[i] == '1');
      out.push_back(o);
    }
    return out;
  }
  // Reads the objects back in the notation Stages takes, so the two can be compared as strings.
  // Entries must not be null.
  static std::string Shown(const std::vector<Ref<Object>>& objects) {
    std::string s;
    for (const Ref<Object>& o : objects) s += o->ActiveSelf() ? '1' : '0';
    return s;
  }
  template <class T>
  T* Make() {
    return Object::Create("Target")->AddComponent<T>();
  }
  /// Counts how often a list runs.
  int* Count(EventList<>& list, Component* owner) {
    // Every counter has its own allocation, so the pointer held by the listener and the test stays
    // valid when later calls make the vector grow.
    counters.push_back(std::make_unique<int>(0));
    int* n = counters.back().get();
    list.AddListener(owner, std::function<void()>([n] { ++*n; }));
    return n;
  }
  Ref<Object> Dropped(const std::string& name = "Brick") { return Object::Create(name); }

  // Declared first, so it is built before the other members and destroyed after them.
  App app;
  LogLines log;
  Finger finger;
  std::vector<std::unique_ptr<int>> counters;
};

TEST_F(DropReactionsTest, ASequenceMovesOnAStepADrop) {
  struct Case {
    std::string start;
    bool deactivateExisting;
    std::vector<std::string> after;  ///< what shows after each drop
    int completesOn;                 ///< the drop (from 1) that completes it; 0: none
  };
  // Traced for "100" with hiding: the first drop hides Stage 0 and shows Stage 1, giving "010";
  // the second gives "001", and reaching the last stage completes it. Without hiding, "101" has a
  // single gap, so one drop gives "111" and completes it.
  const Case cases[] = {
      {"100", true, {"010", "001"}, 2},
      {"000", false, {"100", "110", "111"}, 3},
      {"000", true, {"100", "010", "001"}, 3},
      {"0", true, {"1"}, 1},
      {"010", true, {"001"}, 1},  // the hidden stage before the shown one is passed over
      {"101", false, {"111"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + (c.deactivateExisting ? " hiding" : " revealing"));
    auto* seq = Make<ActivateOnDrop>();
    seq->objects = Stages(c.start);
    seq->deactivateExisting = c.deactivateExisting;
    int* attached = Count(seq->onAttach, seq);
    int* completed = Count(seq->onComplete, seq);
    for (size_t drop = 0; drop < c.after.size(); ++drop) {
      // A new brick for every drop, since the reaction hides the one it is given.
      Ref<Object> brick = Dropped();
      seq->ActivateGameObject(brick, finger);
      EXPECT_FALSE(brick->ActiveSelf()) << "the dropped brick still shows";
      EXPECT_EQ(Shown(seq->objects), c.after[drop]) << "after drop " << drop + 1;
      EXPECT_EQ(*attached, static_cast<int>(drop + 1));
      // `&&` binds tighter than `?:`, so a `completesOn` of 0 expects no completion. With 2, the
      // first drop expects 0 and the second 1; the count is cumulative, so `>=` also demands that
      // completion is not raised again.
      EXPECT_EQ(*completed, c.completesOn && static_cast<int>(drop) + 1 >= c.completesOn ? 1 : 0)
          << "after drop " << drop + 1;
    }
  }
}

TEST_F(DropReactionsTest, ASequenceSaysWhatIsStillToComeAndWhenAllAreShown) {
  auto* seq = Make<ActivateOnDrop>();
  seq->objects = Stages("100");
  seq->ActivateGameObject(Dropped(), finger);
  // The first drop moved the sequence from "100" to "010", which leaves Stage 2 hidden.
  EXPECT_EQ(log.Count("Stage 2 is still not active"), 1);
  EXPECT_EQ(log.Count("All activated!"), 0);
  seq->ActivateGameObject(Dropped(), finger);
  EXPECT_EQ(log.Count("All activated!"), 1);
  // An empty list, or one whose stages were destroyed, takes drops without harm.
  auto* empty = Make<ActivateOnDrop>();
  empty->ActivateGameObject(Dropped(), finger);
  // A hole in the list and an empty dropped reference are tried together. Nothing is expected
  // afterwards: returning without a crash is the check.
  seq->objects[0] = nullptr;
  seq->ActivateGameObject(Ref<Object>(), finger);
}

TEST_F(DropReactionsTest, AnAttachmentShowsForTheThingOfItsName) {
  auto* ark = Make<AttachOnDrop>();
  Object* keel = Object::Create("Plank");
  // Shares its name with the first attachment, to show that one drop reveals a single match.
  Object* second = Object::Create("Plank");
  Object* rail = Object::Create("Rail");
  for (Object* o : {keel, second, rail}) o->SetActive(false);
  ark->attachments = {keel, second, rail};
  int* attached = Count(ark->onAttach, ark);
  int* completed = Count(ark->onComplete, ark);

  Ref<Object> plank = Dropped("Plank");
  ark->AttachGameObject(plank, finger);
  EXPECT_FALSE(plank->ActiveSelf());
  EXPECT_TRUE(keel->ActiveSelf());
  EXPECT_FALSE(second->ActiveSelf()) << "only the first of that name shows";
  ark->AttachGameObject(Dropped("Stone"), finger);  // matches nothing, but was taken all the same
  EXPECT_EQ(*attached, 2);
  EXPECT_EQ(*completed, 0);
  // However the rest came to show, the drop after that completes it.
  second->SetActive(true);
  // The first plank was shown by a drop, the second by hand and the rail by this drop, so all
  // three are now active.
  ark->AttachGameObject(Dropped("Rail"), finger);
  EXPECT_TRUE(rail->ActiveSelf());
  EXPECT_EQ(*completed, 1);
}

TEST_F(DropReactionsTest, HandlersHideWhatWasDroppedAndPlantingLeavesIt) {
  auto* handler = Make<DropHandler>();
  int* dropped = Count(handler->onDrop, handler);
  Ref<Object> reed = Dropped("Reed");
  handler->HandleDroppedObject(reed, finger);
  EXPECT_FALSE(reed->ActiveSelf());
  EXPECT_EQ(*dropped, 1);

  auto* pot = Make<PlantOnDrop>();
  int* planted = Count(pot->onPlant, pot);
  Ref<Object> seed = Dropped("Seed");
  pot->PlantGameObject(seed, finger);
  EXPECT_TRUE(seed->ActiveSelf());
  EXPECT_EQ(*planted, 1);
  // The method is called directly, with no event in between, so the component itself has to look
  // at its enabled state.
  pot->SetEnabled(false);
  pot->PlantGameObject(seed, finger);
  EXPECT_EQ(*planted, 1) << "a disabled pot plants nothing";
}

TEST_F(DropReactionsTest, ACarriedThingIsSnatchedOnceWhenDraggedFarEnough) {
  Object* stage = Object::Create("Yard");
  stage->AddComponent<StageController>();
  Object* carrier = Object::Create("Shem", stage);
  carrier->transform().SetPosition(glm::vec3(4, 1, 0));
  Object* plank = Object::Create("Plank", carrier);
  // A local position: with the carrier at (4, 1, 0) the plank is at (4.5, 2.2, 0) in the world.
  // The selection must remember the local value.
  plank->transform().SetLocalPosition(glm::vec3(0.5f, 1.2f, 0));
  auto* carried = plank->AddComponent<CarriedSelectable>();
  int* snatched = Count(carried->onSnatch, carried);

  carried->OnSelect();
  EXPECT_EQ(carried->startPosition, glm::vec3(0.5f, 1.2f, 0));
  // Distances add up over a selection: 0.06 is not yet enough, but the second 0.06 makes 0.12 and
  // snatches.
  carried->OnDistanceTravelled(0.06f);
  EXPECT_EQ(*snatched, 0);
  plank->transform().SetPosition(glm::vec3(2, 3, 0));  // the drag carries it
  carried->OnDistanceTravelled(0.06f);
  EXPECT_EQ(*snatched, 1);
  EXPECT_EQ(plank->Parent(), stage) << "a snatched plank goes under the stage";
  // Changing the parent must keep the world position, or the plank would jump away from the
  // finger.
  EXPECT_NEAR(glm::distance(plank->transform().position(), glm::vec3(2, 3, 0)), 0, 1e-5f);
  carried->OnDistanceTravelled(0.06f);
  EXPECT_EQ(*snatched, 1) << "once per selection";
  // Let go, it goes to where it was picked up, under its parent of now; the count starts over.
  carried->OnRelease();
  // The remembered local numbers are applied under the new parent, so the plank does not return to
  // the carrier.
  EXPECT_EQ(plank->transform().localPosition(), glm::vec3(0.5f, 1.2f, 0));
  EXPECT_EQ(carried->distanceMoved, 0);
  carried->OnSelect();
  carried->OnDistanceTravelled(0.2f);
  EXPECT_EQ(*snatched, 2);

  // Kept by its carrier, it stays under them, and goes back onto their shoulder when let go.
  Object* bag = Object::Create("Bag", carrier);
  // The bag's local position was never set, so its start is the carrier's own origin, which the
  // last check compares with.
  auto* kept = bag->AddComponent<CarriedSelectable>();
  kept->reparentToStageController = false;
  kept->OnSelect();
  bag->transform().SetPosition(glm::vec3(-3, 0, 0));
  kept->OnDistanceTravelled(1);
  EXPECT_EQ(bag->Parent(), carrier);
  kept->OnRelease();
  EXPECT_NEAR(glm::distance(bag->transform().position(), carrier->transform().position()), 0, 1e-5f);
}

TEST_F(DropReactionsTest, ASwordStrikesOnlyWhenItFellFarEnough) {
  Object* target = Object::Create("Stone");
  target->transform().SetPosition(glm::vec3(0, -2, 0));
  auto* own = target->AddComponent<BoxCollider2D>();
  auto* strike = target->AddComponent<CrossSwordStrike>();
  int* struck = Count(strike->onStrike, strike);
  int* weak = Count(strike->onInsufficientSpeed, strike);
  Object* sword = Object::Create("Sword");
  auto* blade = sword->AddComponent<BoxCollider2D>();
  // A contact filled in by hand, seen from the struck object: `ownCollider` is the target's, the
  // other two fields are the sword's.
  Collision2D hit;
  hit.collider = blade;
  hit.object = sword;
  hit.ownCollider = own;

  strike->Strike(hit);
  EXPECT_EQ(*struck + *weak, 0);
  EXPECT_TRUE(log.lines.empty()) << "nothing judged, nothing said, before a release";

  struct Case {
    glm::vec3 released;
    bool strikes;
  };
  // The target is at y = -2, so the falls are 5, 3, 0 and 4 units. Those of 4 and 5 strike and 3
  // does not; the third case is 5 units away but sideways, which does not count as a fall.
  for (Case c :
       {Case{{0, 3, 0}, true}, Case{{0, 1, 0}, false}, Case{{5, -2, 0}, false}, Case{{1, 2, 0}, true}}) {
    int before = *struck;
    sword->transform().SetPosition(c.released);
    // Reads the sword's position, so the sword must be placed before this and the strike judged
    // after it.
    strike->RecordReleasePoint(sword);
    strike->Strike(hit);
    EXPECT_EQ(*struck - before, c.strikes ? 1 : 0) << "released at " << c.released.x << ", " << c.released.y;
  }
  EXPECT_EQ(log.Count("[Strike] Released at (0, 3, 0)"), 1);
  // Four lines for two strikes: this is logged for weak contacts too.
  EXPECT_EQ(log.Count("Strike! Sword vs Stone"), 4);
  // Target minus release point, for the first case: -2 - 3 = -5.
  EXPECT_EQ(log.Count("Strike distance is (0, -5, 0)"), 1);
  // Enabled anew, it waits for a new release.
  strike->SetEnabled(false);
  strike->SetEnabled(true);
  // The sum of both counters, so a judgement of either kind would be noticed.
  int judged = *struck + *weak;
  strike->Strike(hit);
  EXPECT_EQ(*struck + *weak, judged);
}

TEST_F(DropReactionsTest, ADropZoneSwellsOnlyForDroppableThings) {
  Object* zone = Object::Create("Zone");
  // The picture that swells is a child, separate from the zone that receives the trigger calls.
  Object* picture = Object::Create("Picture", zone);
  auto* lighter = zone->AddComponent<DragHighLighter>();
  lighter->_targetTransform = picture;
  int* over = Count(lighter->_overDropZone, lighter);
  int* left = Count(lighter->_leftDropZone, lighter);
  Object* leaf = Object::Create("Leaf");
  auto* leafCollider = leaf->AddComponent<BoxCollider2D>();
  Object* brick = Object::Create("Brick");
  auto* brickCollider = brick->AddComponent<BoxCollider2D>();
  brick->AddComponent<DropSender>();
  // Steps the app at 60 frames a second so that the scaling can advance: 0.3 seconds is 18 frames.
  auto run = [&](double seconds) {
    for (int i = 0; i < seconds * 60; ++i) app.Frame(1.0 / 60);
  };

  // The leaf has no DropSender, so the picture keeps its size, though the entered event still
  // fires.
  lighter->OnTriggerEnter2D(*leafCollider);
  run(0.3);
  EXPECT_EQ(picture->transform().localScale().x, 1);
  lighter->OnTriggerEnter2D(*brickCollider);
  // Stops partway to show that the scale grows gradually; the next 0.15 seconds bring it to the
  // full 1.2.
  run(0.1);
  EXPECT_GT(picture->transform().localScale().x, 1.05f);
  EXPECT_LT(picture->transform().localScale().x, 1.2f);
  run(0.15);
  EXPECT_FLOAT_EQ(picture->transform().localScale().x, 1.2f);
  lighter->OnTriggerExit2D(leafCollider);
  run(0.3);
  EXPECT_FLOAT_EQ(picture->transform().localScale().y, 1.2f) << "a leaf leaving changes nothing";
  // The brick destroyed over the zone: it shrinks back all the same.
  lighter->OnTriggerExit2D(nullptr);
  run(0.3);
  EXPECT_FLOAT_EQ(picture->transform().localScale().x, 1);
  // Leaf and brick both count as entering, and the leaf and the null collider both count as
  // leaving: the events do not depend on whether the thing is droppable.
  EXPECT_EQ(*over, 2);
  EXPECT_EQ(*left, 2);
  EXPECT_EQ(log.Count("Entered Drop Zone"), 2);
  EXPECT_EQ(log.Count("Left Drop Zone"), 2);
}

/// Stage data that wires drop receivers to the reactions, as a stage does.
class DropStageDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("kavel-drop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "stages");
    // Must be read before the root is replaced, so that TearDown can put it back.
    previous = content::Root();
    content::SetRoot(dir.string());
    Assets::Get().SetErrorSink([this](const std::string& line) { errors.push_back(line); });
  }
  void TearDown() override {
    // The sink holds `this`, so it is replaced before the fixture goes away.
    Assets::Get().SetErrorSink({});
    content::SetRoot(previous);
    std::filesystem::remove_all(dir);
  }
  Object* Load(const std::string& yaml) {
    // The temporary stream closes at the end of this statement, so the file is completely written
    // before the load below reads it.
    std::ofstream(dir / "stages" / "yard.yaml") << yaml;
    auto t = Assets::Get().Load<Template>("stages/yard");
    // Null when the template could not be loaded; callers must check before using the result.
    return t ? t->Instantiate() : nullptr;
  }
  App app;
  std::filesystem::path dir;
  std::string previous;
  Lines errors;
};

TEST_F(DropStageDataTest, AReceiverPassesTheDropToItsReaction) {
  // Plank's receiver calls the reaction on its own object, while the sequence's completion reaches
  // across to Ark's rib by a path from the root.
  Object* root = Load(R"(name: Yard
children:
  - name: Plank
    BoxCollider2D: {}
    DropReceiver: {onDrop: [".:ActivateOnDrop ActivateGameObject"]}
    ActivateOnDrop:
      objects: [One, Two]
      deactivateExisting: false
      onComplete: ["/Ark/Rib SetActive true"]
    children:
      - {name: One, active: false}
      - {name: Two, active: false}
  - name: Ark
    BoxCollider2D: {}
    DropReceiver: {onDrop: [".:AttachOnDrop AttachGameObject"]}
    AttachOnDrop: {attachments: [Rib]}
    children:
      - {name: Rib, active: false}
  - name: Brick
    DropSender: {}
)");
  ASSERT_TRUE(root) << (errors.empty() ? std::string() : errors[0]);
  // The message is evaluated only on failure, when there is a first error to show.
  ASSERT_TRUE(errors.empty()) << errors[0];
  auto* sender = root->Find("Brick")->GetComponent<DropSender>();
  auto* plank = root->Find("Plank")->GetComponent<DropReceiver>();
  Finger finger;
  ASSERT_TRUE(plank->Drop(*sender, finger));
  EXPECT_FALSE(root->Find("Brick")->ActiveSelf());
  EXPECT_TRUE(root->Find("Plank/One")->ActiveSelf());
  EXPECT_FALSE(root->Find("Ark/Rib")->ActiveSelf());
  // The first drop hid the brick; it is shown again so the same sender can be dropped a second
  // time.
  root->Find("Brick")->SetActive(true);
  ASSERT_TRUE(plank->Drop(*sender, finger));
  EXPECT_TRUE(root->Find("Plank/Two")->ActiveSelf());
  EXPECT_TRUE(root->Find("Ark/Rib")->ActiveSelf()) << "the completed sequence fitted the rib";
}

}  // namespace
}  // namespace kavel
