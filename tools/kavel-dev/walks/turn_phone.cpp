// The turn prompt: the game starts with the phone held upright. The prompt covers the title and asks for
// the phone to be turned on its side; a tap on Begin does nothing while it shows. Turned, the prompt is
// gone, and the game goes on: Begin opens the meadow.
#include "engine/platform/events.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

KAVEL_WALK("turn-phone", turn_phone) {
  using namespace walk;
  glm::ivec2 screen = platform::ScreenSize();
  glm::ivec2 upright(std::min(screen.x, screen.y), std::max(screen.x, screen.y));
  if (screen.x > screen.y) player.Turn(upright);

  auto promptShown = [&] { return Shown(player.Find("Orientation/Turn Prompt/Picture/Phone")); };
  if (!player.WaitFor([&] { return promptShown() && Shown(InStage(player, "Canvas/Book/Cover/Begin")); },
                      kWalkSeconds, "the title under the turn prompt"))
    return;
  player.Wait(0.9);  // the phone half way through its turn
  player.Shot("turn-prompt");
  // Upright, the title book is wider than the screen: the finger goes on the part of Begin that shows.
  ui::Rect begin = InStage(player, "Canvas/Book/Cover/Begin")->GetComponent<ui::RectTransform>()->WorldRect();
  glm::vec2 lo = glm::max(begin.min, glm::vec2(0)),
            hi = glm::min(begin.max, glm::vec2(platform::ScreenSize()));
  player.Tap((lo + hi) * 0.5f);
  player.Wait(1.5);
  if (StageName(player) != "Title") return player.Fail("a tap went through the turn prompt");
  if (!promptShown()) return player.Fail("the turn prompt went before the phone was turned");
  player.Say("upright: the turn prompt asks for the phone to be turned, and the title waits");

  player.Turn({upright.y, upright.x});
  if (!player.WaitFor([&] { return !promptShown(); }, 0.1, "the turn prompt to go once turned")) return;
  player.Shot("turned-title");
  if (!Press(player, "Canvas/Book/Cover/Begin", "the title's Begin button")) return;
  if (!EnterStage(player, "Intro", "turned-intro")) return;
  // Held upright again, the game carries on: the gate is done once turned.
  player.Turn(upright);
  player.Wait(0.5);
  if (promptShown()) return player.Fail("the turn prompt came back after the game went on");
  player.Say("turned on its side: the prompt is gone and the story shows");
}

}  // namespace kavel::dev
