#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "minigames/pairs/animal_hiding_place.h"
#include "minigames/pairs/animals_pair_game.h"

namespace kavel {
namespace {

// A game of hiding places a unit apart along x, each with a box collider, a sprite and an inactive animal;
// the ark stands two units above the first place, and the flag has `flags` levels, level 0 shown.
class AnimalsPairGameTest : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<App>(); }
  void TearDown() override { app.reset(); }

  void Make(const std::vector<std::string>& kinds, int flags = 3, int fps = 60, bool withArk = true) {
    app.reset();
    app = std::make_unique<App>();
    fps_ = fps;
    completions = 0;
    places.clear();
    flagObjects.clear();
    Object* root = Object::Create("Pairs");
    game = root->AddComponent<AnimalsPairGame>();
    game->onComplete.AddListener(game, [this] { ++completions; });
    if (withArk) {
      ark = Object::Create("Ark");
      ark->transform().SetPosition(glm::vec3(0, 2, 0));
      game->ark = ark;
    }
    for (int i = 0; i < flags; ++i) {
      Object* flag = Object::Create("Flag " + std::to_string(i));
      flag->SetActive(i == 0);
      flagObjects.push_back(flag);
      game->flagLevels.push_back(flag);
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
      Object* o = Object::Create("Place " + std::to_string(i));
      o->transform().SetPosition(glm::vec3(float(i), 0, 0));
      o->AddComponent<BoxCollider2D>();
      o->AddComponent<SpriteRenderer>();
      auto* place = o->AddComponent<AnimalHidingPlace>();
      place->animalName = kinds[i];
      Object* animal = Object::Create(kinds[i] + " " + std::to_string(i), o);
      animal->SetActive(false);
      place->animal = animal;
      places.push_back(place);
    }
  }
  void Run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds * fps_)); i < n; ++i) app->Frame(1.0 / fps_);
  }
  void Pick(int i) { game->TryHidingPlace(places[size_t(i)]); }
  bool Shown(int i) const { return places[size_t(i)]->animal->ActiveSelf(); }
  bool Pickable(int i) const { return places[size_t(i)]->GetComponent<Collider2D>()->enabled(); }
  float Alpha(int i) const { return places[size_t(i)]->GetComponent<SpriteRenderer>()->color.w; }
  std::vector<bool> Flags() const {
    std::vector<bool> out;
    for (Object* f : flagObjects) out.push_back(f->ActiveSelf());
    return out;
  }

  std::unique_ptr<App> app;
  AnimalsPairGame* game = nullptr;
  Object* ark = nullptr;
  std::vector<AnimalHidingPlace*> places;
  std::vector<Object*> flagObjects;
  int completions = 0;
  int fps_ = 60;
};

TEST_F(AnimalsPairGameTest, APickShowsItsAnimalAndTheSamePlaceTwiceKeepsWaiting) {
  Make({"deer", "deer"});
  Pick(0);
  EXPECT_EQ(game->state, 1);
  EXPECT_TRUE(Shown(0));
  Pick(0);
  EXPECT_EQ(game->state, 1);
  EXPECT_EQ(game->currentAnimal.get(), places[0]);
  Run(3);
  EXPECT_TRUE(Shown(0)) << "a lone first pick stays shown";
  EXPECT_FALSE(Shown(1));
  Pick(1);
  EXPECT_EQ(game->state, 0);
  EXPECT_FALSE(game->currentAnimal);
}

TEST_F(AnimalsPairGameTest, AMismatchHidesBothAfterAMomentAndAMatchWalksToTheArk) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Make({"deer", "hare", "deer", "hare"}, 3, fps);
    Pick(0);
    Pick(1);
    EXPECT_EQ(game->state, 0) << "the next pick starts a new pair at once";
    EXPECT_TRUE(Shown(0) && Shown(1));
    Run(1.4);
    EXPECT_TRUE(Shown(0) && Shown(1));
    Run(0.2);
    EXPECT_FALSE(Shown(0) || Shown(1));
    EXPECT_TRUE(Pickable(0) && Pickable(1));

    Pick(0);
    Pick(2);
    EXPECT_FALSE(Pickable(0) || Pickable(2)) << "a found pair can no longer be picked";
    EXPECT_TRUE(Pickable(1) && Pickable(3));
    Run(1.9);
    EXPECT_TRUE(Shown(0) && Shown(2));
    EXPECT_FLOAT_EQ(Alpha(0), 1);
    const glm::vec3 before = places[0]->animal->transform().position();
    Run(0.2);
    EXPECT_FLOAT_EQ(Alpha(0), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(2), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(1), 1);
    // A unit a second towards the ark, two units above the first place.
    Run(1);
    const glm::vec3 moved = places[0]->animal->transform().position() - before;
    EXPECT_NEAR(moved.y, 1, 0.15f);
    EXPECT_NEAR(moved.x, 0, 1e-4f);
    EXPECT_EQ(game->animalsInArk, 0);
    // The far one has sqrt(8) units to go.
    Run(1.2);
    EXPECT_EQ(game->animalsInArk, 1);
    EXPECT_FALSE(Shown(0));
    Run(2);
    EXPECT_EQ(game->animalsInArk, 2);
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false}));
  }
}

TEST_F(AnimalsPairGameTest, EachPairRaisesTheFlagALevelAndTheLastLevelCompletes) {
  struct Case {
    const char* what;
    int flags;
    std::vector<bool> startsShown;  // beyond level 0
    std::vector<std::vector<bool>> afterEachPair;
    std::vector<int> completionsAfterEachPair;
  } cases[] = {
      {"three levels", 3, {}, {{false, true, false}, {false, false, true}}, {0, 1}},
      // Levels above the new one are left as they are.
      {"a higher level shown already",
       4,
       {false, false, false, true},
       {{false, true, false, true}, {false, false, true, true}},
       {0, 0}},
      // A level past the list shows none of its pictures.
      {"more pairs than levels", 2, {}, {{false, true}, {false, false}}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({"a", "a", "b", "b"}, c.flags);
    for (size_t i = 0; i < c.startsShown.size(); ++i)
      if (c.startsShown[i]) flagObjects[i]->SetActive(true);
    for (size_t pair = 0; pair < c.afterEachPair.size(); ++pair) {
      Pick(int(2 * pair));
      Pick(int(2 * pair + 1));
      // The nearer of the two arrives first, alone: no flag moves yet. The first pair has 2 and 2.24
      // units to walk after its 2 s wait, the second 2.83 and 3.61.
      Run(pair == 0 ? 4.1 : 5.2);
      ASSERT_EQ(game->animalsInArk % 2, 1);
      const std::vector<bool> beforeSecond = Flags();
      Run(4);
      EXPECT_EQ(game->animalsInArk, int(2 * pair + 2));
      EXPECT_NE(beforeSecond, c.afterEachPair[pair]) << "a single animal raised the flag";
      EXPECT_EQ(Flags(), c.afterEachPair[pair]) << "pair " << pair + 1;
      EXPECT_EQ(completions, c.completionsAfterEachPair[pair]) << "pair " << pair + 1;
    }
  }
}

// A mismatch plans to hide both of its animals a moment later. A place picked again in that moment has
// its animal out for a new pair: hidden by the old plan, a matched animal would walk to the ark unseen,
// never arrive, and the flag could never reach the top.
TEST_F(AnimalsPairGameTest, TheHidingAfterAMismatchSparesAPlacePickedAgain) {
  struct Case {
    const char* what;
    std::vector<int> picksWithinTheMoment;  // after the mismatch of places 0 and 1
    std::vector<bool> shownAfter;           // places 0..3, once the mismatch's moment is over
  } cases[] = {
      {"picked again as a first pick", {0}, {true, false, false, false}},
      {"the other picked again as a first pick", {1}, {false, true, false, false}},
      {"picked again and matched", {0, 2}, {true, false, true, false}},
      {"matched as the second of a pair", {2, 0}, {true, false, true, false}},
      {"both picked again, as a new mismatch", {0, 1}, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({"ox", "owl", "ox", "owl"}, 3);
    Pick(0);
    Pick(1);
    Run(0.5);
    for (int p : c.picksWithinTheMoment) Pick(p);
    Run(1.1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(i), c.shownAfter[size_t(i)]) << "place " << i;
  }

  // And the game can still be won from there: every pair arrives and the flag reaches the top.
  Make({"ox", "owl", "ox", "owl"}, 3);
  Pick(0);
  Pick(1);
  Run(0.5);
  Pick(0);
  Pick(2);
  Run(0.5);
  Pick(1);
  Pick(3);
  Run(10);
  EXPECT_EQ(game->animalsInArk, 4);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, true}));
}

TEST_F(AnimalsPairGameTest, PicksAreIgnoredWhileTheGameIsOffAndForAFoundPair) {
  Make({"ox", "ox", "owl", "owl"});
  game->SetEnabled(false);
  Pick(0);
  EXPECT_EQ(game->state, 0);
  EXPECT_FALSE(Shown(0));
  game->SetEnabled(true);
  game->object().SetActive(false);
  Pick(0);
  EXPECT_FALSE(Shown(0));
  game->object().SetActive(true);

  Pick(0);
  Pick(1);
  // Its collider is off, but a pick bound to something else still reaches the game.
  Pick(0);
  EXPECT_EQ(game->state, 0);
  Pick(2);
  Pick(1);
  EXPECT_EQ(game->state, 1);
  EXPECT_EQ(game->currentAnimal.get(), places[2]);
  game->TryHidingPlace(nullptr);
  EXPECT_EQ(game->state, 1);
}

TEST_F(AnimalsPairGameTest, WithoutAnArkAMatchedPairIsHiddenAndNotCounted) {
  Make({"ox", "ox"}, 2, 60, false);
  Pick(0);
  Pick(1);
  Run(2.1);
  EXPECT_FALSE(Shown(0) || Shown(1));
  Run(5);
  EXPECT_EQ(game->animalsInArk, 0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kavel
