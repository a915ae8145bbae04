#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/narration/marker_relay.h"
#include "core/narration/thought_spawner.h"
#include "engine/camera/camera.h"
#include "engine/data/content.h"
#include "engine/fixtures.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/text/font.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"

namespace kavel {
namespace {

class ThoughtSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The thought template comes from the test data, the font and the table from the game's: those are
    // taken first, and the spawner loads its template (once) while the test data is the content.
    ASSERT_TRUE(text::FindFont(""));
    for (const char* key : {"test_truth_a", "test_truth_b", "test_lie_a"})
      text::SetEntry("Dialogue", key, key);
    ASSERT_TRUE(text::HasEntry("Dialogue", "shore_song_1"));
    platform::SetScreenSize({1280, 720});
    camera = fixtures::MakeMainCamera();
    camera->orthographic = true;
    camera->orthographicSize = 5;

    Object* o = Object::Create("Spawner");
    o->transform().SetPosition(glm::vec3(-2, -3, 0));
    receiver = o->AddComponent<StudioMarkerCallback>();
    spawner = o->AddComponent<ThoughtSpawner>();
    spawner->truths = {"test_truth_a", "test_truth_b"};
    spawner->thoughtTemplate = TemplateRef("templates/thought");
    // As stage data binds it: "callbackWithMarker: ['.:ThoughtSpawner HandleStudioMarker']".
    receiver->callbackWithMarker.AddListener(spawner, &ThoughtSpawner::HandleStudioMarker);
  }

  /// The thoughts spawned so far, oldest first, by their text.
  std::vector<std::string> Thoughts() {
    std::vector<std::string> out;
    for (Object* root : app.ActiveScene()->Roots())
      if (root->Name().starts_with("Thought"))
        if (auto* t = root->GetComponent<text::TextMesh>()) out.push_back(t->text);
    return out;
  }

  App app;
  Camera* camera = nullptr;
  StudioMarkerCallback* receiver = nullptr;
  ThoughtSpawner* spawner = nullptr;
};

TEST_F(ThoughtSpawnerTest, TruthsAndLiesSpawnInTurnAndHopToTheirSides) {
  const std::string gameContent = content::Root();
  content::SetRoot(KAVEL_TEST_DATA);
  for (const char* m : {"Truth:1", "Note1", "Truth:2", "Lie:1", "Truth:3"})
    StudioCallbackHandler::RelayMarker(m);
  content::SetRoot(gameContent);
  // The lies are none: a lie spawns nothing. The truths cycle in list order.
  EXPECT_EQ(Thoughts(), (std::vector<std::string>{"test_truth_a", "test_truth_b", "test_truth_a"}));
  EXPECT_EQ(spawner->truthIndex, 1);
  EXPECT_EQ(spawner->lieIndex, 0);

  spawner->lies = {"test_lie_a"};
  spawner->SpawnLie();
  ASSERT_EQ(Thoughts().size(), 4u);
  // Each starts at the spawner with no turn and no parent, and hops in 3 s to its place on the screen.
  std::vector<Object*> roots;
  for (Object* root : app.ActiveScene()->Roots())
    if (root->Name().starts_with("Thought")) roots.push_back(root);
  EXPECT_EQ(roots[3]->transform().position(), glm::vec3(-2, -3, 0));
  EXPECT_EQ(roots[3]->transform().rotation(), glm::quat(1, 0, 0, 0));
  for (int i = 0; i < 62; ++i) app.Frame(0.05);
  const glm::vec3 truth = camera->ViewportToWorldPoint({0.8f, 0.8f, 0});
  const glm::vec3 lie = camera->ViewportToWorldPoint({0.3f, 0.3f, 0});
  EXPECT_NEAR(roots[0]->transform().position().x, truth.x, 1e-4);
  EXPECT_NEAR(roots[0]->transform().position().y, truth.y, 1e-4);
  EXPECT_NEAR(roots[3]->transform().position().x, lie.x, 1e-4);
  EXPECT_NEAR(roots[3]->transform().position().y, lie.y, 1e-4);
  EXPECT_EQ(roots[3]->transform().position().z, 0);  // the copy's own depth, here the spawner's
  EXPECT_EQ(Thoughts().size(), 4u);                  // the spawner never takes them away

  // A list shortened under a running index brings the index back into the list.
  spawner->truths = {"test_truth_b"};
  spawner->truthIndex = 5;
  spawner->SpawnTruth();
  EXPECT_EQ(Thoughts().back(), "test_truth_b");
  EXPECT_EQ(spawner->truthIndex, 0);
}

}  // namespace
}  // namespace kavel
