#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/platform/events.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/visibility.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {

/// Writes what it is told, as "+Name" and "-Name", into a shared trace.
class SeenRecorder : public Component, public VisibilityListener {
 public:
  std::vector<std::string>* trace = nullptr;
  void OnBecameVisible() override { trace->push_back("+" + Name()); }
  void OnBecameInvisible() override { trace->push_back("-" + Name()); }
};
KAVEL_COMPONENT(SeenRecorder) {}

/// A camera at the origin showing x and y from -8.9 to 8.9 and -5 to 5, and one-unit sprites.
class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    Object* cam = Object::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(glm::vec3(0, 0, -10));
    cam->AddComponent<Camera>();
    sprite = Sprite::Create(Texture::Create(4, 4), {}, glm::vec2(0.5f), 4);
  }
  SpriteRenderer* Sprite(const char* name, glm::vec3 at, bool listens = true) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    if (listens) o->AddComponent<SeenRecorder>()->trace = &trace;
    return r;
  }
  /// What the listeners were told over one frame.
  std::vector<std::string> Frame() {
    trace.clear();
    app.Frame(1.0 / 60);
    return trace;
  }
  using Told = std::vector<std::string>;

  App app;
  std::shared_ptr<render::Sprite> sprite;
  std::vector<std::string> trace;
};

TEST_F(VisibilityTest, ToldOncePerChangeWhetherMovedDisabledOrDeactivated) {
  SpriteRenderer* a = Sprite("A", {0, 0, 0});
  SpriteRenderer* b = Sprite("B", {20, 0, 0});  // off screen from the start: told nothing
  Sprite("Quiet", {1, 0, 0}, false);
  EXPECT_EQ(Frame(), Told{"+A"});
  EXPECT_EQ(Frame(), Told{});
  b->transform().SetPosition(glm::vec3(8.5f, 4.5f, 0));  // half its box inside the corner
  a->transform().SetPosition(glm::vec3(-20, 0, 0));
  EXPECT_EQ(Frame(), (Told{"-A", "+B"}));
  b->SetEnabled(false);
  EXPECT_EQ(Frame(), Told{"-B"});
  b->SetEnabled(true);
  EXPECT_EQ(Frame(), Told{"+B"});
  // A deactivated object's listener is told too (it woke): its sprite has gone from the screen.
  b->object().SetActive(false);
  EXPECT_EQ(Frame(), Told{"-B"});
  EXPECT_EQ(Frame(), Told{});
  b->object().SetActive(true);
  EXPECT_EQ(Frame(), Told{"+B"});
  // Without a camera nothing is seen.
  Object::Destroy(&Camera::Main()->object());
  EXPECT_EQ(Frame(), Told{});  // destroyed at the end of this frame, after drawing
  EXPECT_EQ(Frame(), Told{"-B"});
}

TEST_F(VisibilityTest, ListenersAreToldOnlyOfChangesAfterTheyJoin) {
  SpriteRenderer* r = Sprite("Late", {0, 0, 0}, false);
  Frame();
  ASSERT_TRUE(r->isVisible());
  // A listener added while the sprite is on screen is not told it is visible: it asks isVisible().
  auto* late = r->object().AddComponent<SeenRecorder>();
  late->trace = &trace;
  EXPECT_EQ(Frame(), Told{});
  // A disabled listener is told (it decides what that means).
  late->SetEnabled(false);
  r->transform().SetPosition(glm::vec3(30, 0, 0));
  EXPECT_EQ(Frame(), Told{"-Late"});
  // A destroyed renderer tells nothing and is forgotten.
  r->transform().SetPosition(glm::vec3(0, 0, 0));
  EXPECT_EQ(Frame(), Told{"+Late"});
  Object::DestroyImmediate(&r->object());
  EXPECT_EQ(Frame(), Told{});
}

}  // namespace
}  // namespace kavel
