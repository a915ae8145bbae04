// The lake shore, opened on its own: the welcome is read; the robin hops to the west end past the beached
// boat and waits there until people come walking along the sand to join the crowd; back to the fork, and down
// between the people to the water's edge; a tap on the teacher in his boat walks it there again and he begins
// his story; then along the shore to the east end, where the arrow shows the way on.
#include "engine/ui/text.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// The people who have come walking along the shore and show on the screen now.
int WalkersInView(Player& player) {
  Object* crowd = walk::InStage(player, "Crowd");
  if (!crowd) return 0;
  int n = 0;
  for (Object* person : crowd->Children()) {
    if (!person->ActiveInHierarchy() || !person->Name().ends_with("(copy)")) continue;
    glm::vec2 at = player.ToScreen(person->transform().position());
    if (at.x > 0 && at.x < player.ScreenSize().x) ++n;
  }
  return n;
}

/// Whether the song's line shows, in the colour 0xRRGGBB (as the stage writes it).
bool LyricIn(Player& player, unsigned rgb) {
  Object* o = walk::InStage(player, "Song Words/Line");
  auto* text = o ? o->GetComponent<ui::Text>() : nullptr;
  if (!text || text->text.empty()) return false;
  const glm::vec3 want(float((rgb >> 16) & 0xff) / 255, float((rgb >> 8) & 0xff) / 255,
                       float(rgb & 0xff) / 255);
  return glm::distance(glm::vec3(text->color), want) < 0.02f;
}

}  // namespace

KAVEL_WALK_FROM("shore", shore, "shore") {
  using namespace walk;
  // The scene holds the stage itself, not a loaded copy, so it is found as any stage that shows.
  if (!EnterStage(player, "", "shore-start")) return;
  if (StageName(player) != "Shore") return player.Fail("the shore scene shows " + StageName(player));
  if (!ReadNarration(player, "Welcome", 3, "shore-welcome")) return;

  if (!WalkTo(player, PathPoint(player, "Shore Path", 0) + glm::vec2(1.2f, 0), "the robin to hop west"))
    return;
  player.Shot("shore-west");
  if (!player.WaitFor([&] { return WalkersInView(player) >= 2; }, 30, "people walking along the shore"))
    return;
  player.Shot("shore-crowd");
  if (!WalkTo(player, PathPoint(player, "Shore Path", -1), "the robin to hop back to the fork")) return;
  player.Shot("shore-fork");

  // Down the short way between the people to the water.
  if (!WalkTo(player, PathPoint(player, "Water Path", -1), "the robin to hop down to the water")) return;
  player.Wait(1);
  player.Shot("shore-water");
  // Close to the teacher the song's next line comes in amber, as if the robin sang along.
  if (!player.WaitFor([&] { return LyricIn(player, 0x8a4410); }, 12, "the song's line in amber by the water"))
    return;
  player.Wait(1.5);  // the line fades in
  player.Shot("shore-water-song");

  // Back at the fork, a tap on the teacher walks the robin down to the water again, and he begins his story.
  if (!WalkTo(player, PathPoint(player, "Water Path", 0), "the robin to hop back to the fork")) return;
  Object* teacher = InStage(player, "Scenery/Boat/Teacher");
  if (!teacher) return player.Fail("the teacher is not in his boat");
  player.Tap(player.ToScreen(teacher->transform().position() + glm::vec3(0, 2.2f, 0)));
  if (!ReadNarration(player, "Teacher Speaks", 2, "shore-teacher")) return;
  if (glm::distance(RobinAt(player), PathPoint(player, "Water Path", -1)) > 0.3f)
    return player.Fail("the robin did not come down to the water in front of the teacher");

  // Back up and along the shore to the east end; the arrow points on.
  if (!WalkTo(player, PathPoint(player, "East Path", 1), "the robin to hop along the shore")) return;
  player.Shot("shore-east");
  if (!player.WaitFor([&] { return LyricIn(player, 0x3b2c22); }, 12, "the song's line in brown on the shore"))
    return;
  if (!WalkTo(player, PathPoint(player, "East Path", -1) + glm::vec2(-1.5f, 0),
              "the robin to hop to the east end"))
    return;
  player.Shot("shore-way-on");
  LeaveBy(player, "East Exit");
}

}  // namespace kavel::dev
