// The vine, opened on its own. The welcome is read; the flight counts down from three with a line that
// says how to fly; then the walk flies the robin along the vine by tapping the screen, as a child would,
// whenever the robin is about to sink below the middle of the band ahead of it. It must keep between the
// branches until the vine ends in the great bunch of grapes, and the robin comes to rest beside it, never
// through the button that helps it through. The story's last words are read.
//
// vine-lose first leaves the robin alone: it is shown again where to tap, brushes the branches three
// times, tumbles, is told to try again, and flies again with a wider band; then the walk flies it to the
// end as before.
#include <cmath>
#include <limits>
#include <string>

#include "engine/render/line_renderer.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"
#include "minigames/vine/abide_in_me_game.h"
#include "minigames/vine/scrolling_vine.h"

namespace kavel::dev {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Seconds a flight may take at the most: the countdown, the run and the ride of the bunch to the middle.
constexpr double kFlightSeconds = 80;
// How far ahead the walk looks: the robin's own fall over this time, the band this far to the right.
constexpr float kLookAhead = 0.15f;
constexpr float kAheadX = 0.2f;

AbideInMeGame* Game(Player& player) {
  Object* o = walk::InStage(player, "Game");
  return o ? o->GetComponent<AbideInMeGame>() : nullptr;
}

glm::vec2 RobinMiddle(Player& player) {
  Object* o = walk::InStage(player, "Flight");
  return o ? glm::vec2(o->transform().position()) : glm::vec2(kNaN);
}

// The middle of the band at world x, read off the two branches' points as the screen shows them; NaN
// where the vine does not reach.
float BandMiddle(Player& player, float x) {
  Object* upper = walk::InStage(player, "Vine/Upper Branch");
  Object* lower = walk::InStage(player, "Vine/Lower Branch");
  auto* top = upper ? upper->GetComponent<LineRenderer>() : nullptr;
  auto* bottom = lower ? lower->GetComponent<LineRenderer>() : nullptr;
  if (!top || !bottom || top->positionCount() != bottom->positionCount()) return kNaN;
  for (int i = 1; i < top->positionCount(); ++i) {
    glm::vec3 a = top->GetPosition(i - 1), b = top->GetPosition(i);
    if (!(a.x < x && x <= b.x)) continue;
    float t = (x - a.x) / (b.x - a.x);
    float high = a.y + (b.y - a.y) * t;
    float low = bottom->GetPosition(i - 1).y + (bottom->GetPosition(i).y - bottom->GetPosition(i - 1).y) * t;
    return (high + low) / 2;
  }
  return kNaN;
}

// The width of the band where the newest vine grows, at its right end.
float NewestWidth(Player& player) {
  Object* upper = walk::InStage(player, "Vine/Upper Branch");
  Object* lower = walk::InStage(player, "Vine/Lower Branch");
  auto* top = upper ? upper->GetComponent<LineRenderer>() : nullptr;
  auto* bottom = lower ? lower->GetComponent<LineRenderer>() : nullptr;
  if (!top || !bottom || top->positionCount() == 0) return kNaN;
  return top->positions.back().y - bottom->positions.back().y;
}

int LivesShown(Player& player) {
  Object* lives = walk::InStage(player, "Game UI/Lives");
  if (!lives) return -1;
  int n = 0;
  for (Object* c : lives->Children()) n += c->ActiveSelf() && !c->IsDestroyed();
  return n;
}

// A place to tap that no button covers: a little right of the middle of the screen.
glm::vec2 OpenScreen(Player& player) { return glm::vec2(player.ScreenSize()) * glm::vec2(0.62f, 0.45f); }

bool CountdownShown(Player& player) { return walk::Shown(walk::InStage(player, "Game UI/How To Fly")); }

// Flies the robin by taps from the countdown to the great bunch. `shots` names the pictures.
bool FlyToTheEnd(Player& player, const std::string& shots) {
  using namespace walk;
  if (!player.WaitFor([&] { return CountdownShown(player); }, 10, "the count before the flight"))
    return false;
  player.Wait(0.6);  // the count fades in
  player.Shot(shots + "-countdown");
  if (!player.WaitFor([&] { return !CountdownShown(player); }, 8, "the count to end")) return false;
  AbideInMeGame* game = Game(player);
  const int deathsBefore = game->totalDeaths;
  const int livesBefore = LivesShown(player);
  glm::vec2 last = RobinMiddle(player);
  double lastSeen = player.Elapsed();
  bool flyingShot = false, endingShot = false;
  int taps = 0;
  const double startedAt = player.Elapsed();
  while (!InStage(player, "Fruit Story")) {
    if (player.Elapsed() - startedAt > kFlightSeconds)
      return player.Fail("the vine never came to its end"), false;
    if (game->totalDeaths != deathsBefore) return player.Fail("the robin tumbled out of the vine"), false;
    if (Shown(InStage(player, "Game UI/Skip")))
      return player.Fail("the button to help the robin shows"), false;
    // How fast the robin rises or sinks, from where it was when last looked at.
    const glm::vec2 at = RobinMiddle(player);
    const double seen = player.Elapsed();
    const float speed = seen > lastSeen ? (at.y - last.y) / static_cast<float>(seen - lastSeen) : 0.f;
    last = at, lastSeen = seen;
    const float middle = BandMiddle(player, at.x + kAheadX);
    if (!std::isnan(middle) && at.y + speed * kLookAhead < middle) {
      player.Tap(OpenScreen(player));
      ++taps;
    } else {
      player.Frames(1);
    }
    if (!flyingShot && player.Elapsed() - startedAt > 12) {
      player.Shot(shots + "-flying");
      flyingShot = true;
    }
    if (!endingShot && InStage(player, "Great Bunch")) {
      Object* bunch = InStage(player, "Great Bunch");
      if (bunch->transform().position().x < 6) {
        player.Shot(shots + "-ending");
        endingShot = true;
      }
    }
  }
  player.Say("flown to the end of the vine in " + std::to_string(taps) + " taps, " +
             std::to_string(livesBefore - LivesShown(player)) + " bunches lost");
  // The robin glides to rest beside the bunch, which stands still in the middle of the screen.
  Object* bunch = InStage(player, "Great Bunch");
  if (!bunch) return player.Fail("the great bunch is not at the end of the vine"), false;
  if (std::abs(bunch->transform().position().x) > 1e-3f)
    return player.Fail("the great bunch did not stop in the middle of the screen"), false;
  if (!player.WaitFor(
          [&] {
            return glm::distance(RobinMiddle(player),
                                 glm::vec2(bunch->transform().position()) - glm::vec2(1.75f, 0)) < 1e-2f;
          },
          5, "the robin to come to rest beside the grapes"))
    return false;
  return true;
}

bool Ending(Player& player, const std::string& shots) {
  if (!walk::ReadNarration(player, "Fruit Story", 2, shots + "-fruit")) return false;
  Object* story = walk::InStage(player, "Vine Story");
  auto* machine = story ? story->GetComponent<StateMachine>() : nullptr;
  if (!machine || machine->CurrentState() != "Done")
    return player.Fail("the vine's story did not go on"), false;
  return true;
}

bool Begin(Player& player, const std::string& shots) {
  using namespace walk;
  if (!EnterStage(player, "", shots + "-start")) return false;
  if (StageName(player) != "Vine") return player.Fail("the vine scene shows " + StageName(player)), false;
  if (Game(player) && Game(player)->object().ActiveInHierarchy())
    return player.Fail("the flight begins before the welcome is read"), false;
  return ReadNarration(player, "Welcome", 3, shots + "-welcome");
}

}  // namespace

KAVEL_WALK_FROM("vine", vine, "vine") {
  if (!Begin(player, "vine")) return;
  if (!FlyToTheEnd(player, "vine")) return;
  Ending(player, "vine");
}

KAVEL_WALK_FROM("vine-lose", vine_lose, "vine") {
  using namespace walk;
  if (!Begin(player, "vine-lose")) return;
  if (!player.WaitFor([&] { return !CountdownShown(player) && Game(player) && Game(player)->hasOnboarded; },
                      10, "the first flight to begin"))
    return;
  if (LivesShown(player) != 3) return player.Fail("the flight does not begin with three bunches");
  const float firstWidth = NewestWidth(player);
  // Left alone, the robin sinks onto the branch, and is shown where to tap.
  if (!player.WaitFor([&] { return LivesShown(player) == 2; }, 10, "the robin to brush the lower branch"))
    return;
  player.Shot("vine-lose-bump");
  if (!player.WaitFor([&] { return Shown(InStage(player, "Game UI/Tap Hint")); }, 10,
                      "the hint of where to tap"))
    return;
  player.Shot("vine-lose-hint");
  if (!player.WaitFor([&] { return Shown(InStage(player, "Game UI/Again")); }, 20,
                      "the robin to tumble after its last bunch"))
    return;
  player.Shot("vine-lose-tumble");
  if (LivesShown(player) != 0) return player.Fail("bunches are left after the robin tumbled");
  if (Shown(InStage(player, "Game UI/Skip"))) return player.Fail("the help button shows after one fall");
  // It flies again with three bunches, on a wider vine.
  if (!player.WaitFor([&] { return LivesShown(player) == 3; }, 5, "the robin to fly again")) return;
  if (!(NewestWidth(player) > firstWidth + 0.5f))
    return player.Fail("the vine did not widen after the fall: " + std::to_string(NewestWidth(player)));
  if (!FlyToTheEnd(player, "vine-lose")) return;
  Ending(player, "vine-lose");
}

}  // namespace kavel::dev
