// The tomb in the garden, opened on its own: the story is read; while the dawn comes up the seal is
// swiped too soon and the child is told to wait; once the morning has come the walk lingers until it is
// told again what to do, and swipes across the seal, which breaks. The stone is dragged half way along its
// groove and let go (it stays where it was left), then dragged on to the end; light pours out of the empty
// tomb, the story is told, the women are asked why they came, and the robin goes back west by the way
// that opens.
//
// It looks at the scene before each move, so it finishes from wherever it finds the story: the dawn
// still coming, the seal ready or broken, the stone anywhere in its groove, a panel half read.
#include <fmt/format.h>

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr const char* kPanels[] = {"Welcome",
                                   "Seal Waiting/Seal Story",
                                   "Seal Waiting/Hint",
                                   "Seal Says/Not Yet",
                                   "Seal Says/Swipe It",
                                   "Seal Says/Wait",
                                   "Stone Waiting/Stone Story",
                                   "Stone Waiting/Hint",
                                   "Open Story",
                                   "Women Say"};
/// World x of the stone's middle when it closes the door, and where the drag ends (the middle of the view).
constexpr float kDoorX = 3.2f, kOpenX = 0.0f;

glm::vec2 At(const Object& o) { return glm::vec2(o.transform().position()); }

/// A quick stroke down across the seal.
void SwipeSeal(Player& player) {
  Object* seal = walk::InStage(player, "Tomb/Seal");
  if (!seal) return player.Fail("the seal is not on the stone");
  const glm::vec3 middle = seal->transform().position();
  player.Drag(player.ToScreen(middle + glm::vec3(0.3f, 0.9f, 0)),
              player.ToScreen(middle - glm::vec3(0.1f, 1.0f, 0)), 0.15);
}

/// World x of the stone's middle.
float StoneX(Player& player) {
  Object* stone = walk::InStage(player, "Tomb/Stone Roll/Stone");
  return stone ? stone->transform().position().x : NAN;
}

/// Takes the stone where it shows and drags it west to world x `to` over `seconds`, then lets it go.
// The alpha of the light that comes through the doorway as the stone rolls back (0 when it is shut).
float GapLight(Player& player) {
  Object* light = walk::InStage(player, "Tomb/Gap Light");
  auto* sprite = light ? light->GetComponent<SpriteRenderer>() : nullptr;
  return sprite ? sprite->color.w : -1;
}

bool DragStone(Player& player, float to, double seconds) {
  Object* stone = walk::InStage(player, "Tomb/Stone Roll/Stone");
  if (!stone) return player.Fail("the stone is not at the tomb"), false;
  const glm::vec3 from = stone->transform().position();
  player.Drag(player.ToScreen(from + glm::vec3(0, 0.3f, 0)), player.ToScreen(glm::vec3(to, from.y + 0.3f, 0)),
              seconds);
  return true;
}

}  // namespace

KAVEL_WALK_FROM("tomb", tomb, "tomb") {
  using namespace walk;
  if (!EnterStage(player, "", "tomb-start")) return;
  if (StageName(player) != "Tomb") return player.Fail("the tomb scene shows " + StageName(player));
  bool swipedTooSoon = false, lingered = false, triedHalfWay = false, askedWomen = false;
  for (int step = 0; step < 80 && !player.Failed(); ++step) {
    // A panel first, even with the way on open: while one shows, the robin does not walk.
    if (std::string panel = walk::FirstOpen(player, kPanels); !panel.empty()) {
      if (!walk::ReadToEnd(player, panel,
                           panel == "Welcome"      ? "tomb-welcome"
                           : panel == "Open Story" ? "tomb-open"
                                                   : ""))
        return;
      continue;
    }
    if (InStage(player, "Onward")) break;
    if (InStage(player, "Dawn Rising")) {
      if (swipedTooSoon) {
        player.Wait(0.3);
        continue;
      }
      // Too soon: the seal shakes, and a second later the child is told to wait for the morning.
      swipedTooSoon = true;
      player.Shot("tomb-dawn");
      SwipeSeal(player);
      if (!player.WaitFor(
              [&] { return InStage(player, "Seal Says/Wait") || InStage(player, "Seal Waiting"); }, 2,
              "the seal swiped too soon to say wait"))
        return;
      continue;
    }
    if (InStage(player, "Seal Waiting")) {
      if (!lingered) {
        // A child who lingers is told again what to do.
        lingered = true;
        if (!player.WaitFor([&] { return InStage(player, "Seal Waiting/Hint") != nullptr; }, 18,
                            "the hint to come back while the seal waits"))
          return;
        continue;
      }
      player.Shot("tomb-seal");
      player.Say("swiping across the seal");
      SwipeSeal(player);
      if (!player.WaitFor(
              [&] { return !InStage(player, "Seal Waiting") || walk::FirstOpen(player, kPanels) != ""; }, 2,
              "the seal to break"))
        return;
      if (InStage(player, "Seal Breaking")) {
        // The seal snaps with a jolt of the whole view, which settles at once.
        if (float stray = CameraStray(player, 0.3); !(stray > 0.03f))
          return player.Fail(fmt::format("the view did not jolt as the seal broke (it moved {})", stray));
        player.Shot("tomb-breaking");
        if (float stray = CameraStray(player, 0.5); !(stray < 0.002f))
          return player.Fail(
              fmt::format("the view did not settle after the seal broke (it moved {})", stray));
      }
      continue;
    }
    if (InStage(player, "Stone Waiting")) {
      if (!askedWomen) {
        // A tap on a woman walks the robin to her, and the women say why they came.
        askedWomen = true;
        Object* joanna = InStage(player, "Joanna");
        if (!joanna) return player.Fail("the women are not in the garden");
        player.Tap(player.ToScreen(joanna->transform().position() + glm::vec3(0, 1.5f, 0)));
        if (!player.WaitFor([&] { return InStage(player, "Women Say") != nullptr; }, kWalkSeconds,
                            "the robin to hop to the women, and them to speak"))
          return;
        if (glm::distance(RobinAt(player), At(*joanna) + glm::vec2(1.1f, -0.55f)) > 0.3f)
          return player.Fail("the robin did not hop to the women");
        continue;
      }
      const float before = StoneX(player);
      if (!triedHalfWay && before > 2.5f) {
        // Let go half way, the stone stays in its groove where it was left.
        triedHalfWay = true;
        player.Shot("tomb-stone");
        if (GapLight(player) > 0.01f) return player.Fail("light shows round the stone before it moved");
        if (!DragStone(player, 1.6f, 0.8)) return;
        player.Wait(0.8);
        const float x = StoneX(player);
        if (!(x < before - 1.0f && x > kOpenX + 0.5f))
          return player.Fail(fmt::format("the stone let go half way lies at x = {}, not half way", x));
        // Light comes through the gap the stone has left, as far as it has been rolled: some, not all.
        if (float a = GapLight(player); !(a > 0.4f && a < 0.95f))
          return player.Fail(fmt::format("the light through the half-open door has alpha {}", a));
        player.Shot("tomb-rolling");
        continue;
      }
      player.Say("dragging the stone to the end of its groove");
      if (!DragStone(player, kOpenX - 0.2f, 1.2)) return;
      if (!player.WaitFor(
              [&] { return !InStage(player, "Stone Waiting") || walk::FirstOpen(player, kPanels) != ""; }, 2,
              "the stone to roll back from the door"))
        return;
      // The great stone comes to rest with a heavy shake, and the doorway is full of light.
      if (!InStage(player, "Stone Waiting")) {
        if (float stray = CameraStray(player, 0.5); !(stray > 0.05f))
          return player.Fail(
              fmt::format("the view did not shake as the stone came to rest (it moved {})", stray));
        if (float a = GapLight(player); !(a > 0.95f))
          return player.Fail(fmt::format("the open doorway's light has alpha {}", a));
      }
      continue;
    }
    player.Wait(0.3);  // the dawn coming, or the seal falling
  }
  if (!InStage(player, "Onward")) return player.Fail("the way on never opened");
  if (!InStage(player, "Tomb/Light")) return player.Fail("no light pours out of the tomb");
  if (std::abs(StoneX(player) - kOpenX) > 0.05f)
    return player.Fail(fmt::format("the open stone stands at x = {}, not clear of the door", StoneX(player)));
  if (InStage(player, "Tomb/Seal")) return player.Fail("the seal is still on the stone");
  // Once open, the stone stays open: a drag on it moves nothing.
  player.Drag(player.ToScreen({kOpenX, -0.65f, 0}), player.ToScreen({kDoorX, -0.65f, 0}), 0.8);
  player.Wait(0.5);
  if (std::abs(StoneX(player) - kOpenX) > 0.05f) return player.Fail("the open stone was dragged back");
  player.Wait(1);
  player.Shot("tomb-light");
  // A robin that already stands on the way out (it went once, and nothing took it on) steps back first.
  Object* exit = InStage(player, "Onward/West Exit");
  if (exit && glm::distance(RobinAt(player), At(*exit)) < 1.6f &&
      !WalkTo(player, {-2, -3.95f}, "back along the path"))
    return;
  LeaveBy(player, "Onward/West Exit", "tomb-onward");
}

}  // namespace kavel::dev
