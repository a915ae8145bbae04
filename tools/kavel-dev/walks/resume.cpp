// Resuming: the game opens on whatever data folder another run left (give it with --data-dir), and the
// player presses Resume. With progress saved, a stage of the story shows with the robin standing in it;
// with none, the title stays, and Begin opens the meadow. Either way it says where it ended up.
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

KAVEL_WALK("resume", resume) {
  using namespace walk;
  if (!Press(player, "Canvas/Book/Cover/Resume", "the title's Resume button")) return;
  bool resumed = player.Within([&] { return !StageName(player).empty() && StageName(player) != "Title"; }, 4);
  if (!resumed) {
    // Nothing was saved: the title waits for Begin.
    if (player.Failed() || StageName(player) != "Title") return;
    player.Say("nothing to resume");
    if (!Press(player, "Canvas/Book/Cover/Begin", "the title's Begin button")) return;
  }
  if (!EnterStage(player, "", "resumed")) return;
  player.Say("resumed in " + StageName(player));
}

}  // namespace kavel::dev
