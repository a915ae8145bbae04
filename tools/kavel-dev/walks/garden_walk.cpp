// The garden walk, played by touch: the robin hops west along the path and back to the fork, up the
// stepping stones to Adam, who speaks three lines, and then east along the path and out by the exit.
// The stage must be the open scene (the walk starts on the first scene of the list).
#include <glm/glm.hpp>

#include <cmath>
#include <string>

#include "core/stage/stage_controller.h"
#include "engine/scene/object.h"
#include "engine/text/text_base.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/player.h"

namespace kavel::dev {
namespace {

constexpr double kWalkSeconds = 12;  // game seconds a walk across the stage may take at the most
constexpr float kNear = 0.15f;       // world units: the robin has reached a point

Object* Robin(Player& player) { return player.Find("Garden Walk/Robin"); }

bool RobinNear(Player& player, glm::vec2 at) {
  Object* robin = Robin(player);
  return robin && glm::distance(glm::vec2(robin->transform().position()), at) < kNear;
}

/// Taps the ground at a world point and waits for the robin to stand there.
bool WalkTo(Player& player, glm::vec2 at, const std::string& what) {
  player.Tap(player.ToScreen(glm::vec3(at, 0)));
  return player.WaitFor([&] { return RobinNear(player, at); }, kWalkSeconds, what);
}

/// The narration's arrow button, once the panel is open and laid out.
Object* NextButton(Player& player) {
  Object* next = player.Find("Adam Speaks/Next");
  if (!next) return nullptr;
  auto* rect = next->GetComponent<ui::RectTransform>();
  return rect && rect->WorldRect().size().x > 0 ? next : nullptr;
}

std::string PanelLine(Player& player) {
  Object* line = player.Find("Adam Speaks/Card/Line");
  auto* text = line ? line->GetComponent<text::TextBase>() : nullptr;
  return text ? text->text : std::string();
}

/// Whether the top letterbox bar is (almost) gone, so that the picture shows.
bool BarsOpen(Player& player) {
  Object* top = player.Find("Letterbox/Top");
  auto* rect = top ? top->GetComponent<ui::RectTransform>() : nullptr;
  return rect && rect->WorldRect().size().y < 1;
}

}  // namespace

KAVEL_WALK_FROM("garden-walk", garden_walk, "garden-walk") {
  if (!player.WaitFor([&] { return Robin(player) != nullptr; }, 5, "the garden stage to be open")) return;
  player.Wait(0.5);
  player.Shot("garden");

  // West along the path, then back to the fork where the three paths meet.
  if (!WalkTo(player, {-8.5f, -3.92f}, "the robin to hop west along the path")) return;
  player.Shot("west");
  if (!WalkTo(player, {1, -3.8f}, "the robin to hop back to the fork")) return;

  // Adam: a tap on his tunic walks the robin up the stepping stones to him, and he speaks.
  Object* adam = player.Find("Garden Walk/Adam");
  if (!adam) return player.Fail("Adam is not in the garden");
  player.Tap(player.ToScreen(adam->transform().position() + glm::vec3(0, 1.7f, 0)));
  if (!player.WaitFor([&] { return NextButton(player) != nullptr; }, kWalkSeconds, "Adam to speak")) return;
  if (!RobinNear(player, {4, -2.75f})) return player.Fail("the robin did not stand beside Adam");
  player.Wait(1);
  player.Shot("adam");
  for (int line = 0; line < 3; ++line) {
    std::string before = PanelLine(player);
    player.Wait(1);  // the panel ignores presses while it fades in
    Object* next = NextButton(player);
    if (!next) return player.Fail("the narration's arrow went away before its last line");
    player.Tap(next->GetComponent<ui::RectTransform>()->WorldRect().center());
    if (line < 2 &&
        !player.WaitFor([&] { return PanelLine(player) != before; }, 3, "the panel to show its next line"))
      return;
    if (line == 0) player.Shot("adam-second-line");
  }
  if (!player.WaitFor([&] { return !player.Find("Adam Speaks"); }, 3, "the panel to close")) return;

  // East along the path and out by the exit at its end.
  if (!WalkTo(player, {10, -3.55f}, "the robin to hop east")) return;
  player.Shot("east");
  player.Tap(player.ToScreen(glm::vec3(13.5f, -3.45f, 0)));
  if (!player.WaitFor([&] { return StageController::LastTrigger() == "East Exit"; }, kWalkSeconds,
                      "the robin to leave by the east exit"))
    return;
  // No chapter takes the exit's label yet, so the bars blink closed and open again on the garden.
  player.Wait(0.3);
  player.Shot("exit-blink");
  if (!player.WaitFor([&] { return BarsOpen(player); }, 3, "the letterbox bars to open after the exit"))
    return;
  player.Shot("after-exit");
}

}  // namespace kavel::dev
