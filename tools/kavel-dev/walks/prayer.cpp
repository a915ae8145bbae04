// The olive garden at night, opened on its own. The walk reads whatever panel is open; while the fears and
// true words come up, it lets the fears go by touching them as they come; it traces the way of light down
// to Jesus (first letting go halfway, and seeing the light go back up); it holds the light (first too
// briefly, and sees it fade back), until the garden is full of light; and it taps the end of the path so
// that the robin goes on. It looks at the story's state before each step and does only what is left, so
// it also finishes from wherever a player left the garden.
#include <fmt/format.h>

#include <string>

#include "engine/particles/particle_system.h"
#include "engine/spline/spline.h"
#include "engine/states/state_machine.h"
#include "engine/text/text_base.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr double kThoughtsSeconds = 45;  ///< the harp's thoughts take 31 seconds from their start
constexpr int kMostSteps = 40;

std::string StoryState(Player& player) { return walk::MachineState(player, "Prayer Story"); }

std::string LineOf(Player& player, std::string_view panel) {
  Object* line = walk::InStage(player, std::string(panel) + "/Card/Line");
  auto* text = line ? line->GetComponent<text::TextBase>() : nullptr;
  return text ? text->text : std::string();
}

// Reads a panel that is open, however many of its lines are left, pressing its arrow once a line; true
// when it has closed (or was not open).
bool ReadPanel(Player& player, std::string_view panel, const std::string& shot = "") {
  const std::string next = std::string(panel) + "/Next";
  for (int line = 0; walk::InStage(player, panel); ++line) {
    if (!player.WaitFor(
            [&] { return !walk::InStage(player, panel) || walk::Shown(walk::InStage(player, next)); }, 3,
            fmt::format("the arrow of the narration \"{}\"", panel)))
      return false;
    if (!walk::InStage(player, panel)) break;
    const std::string before = LineOf(player, panel);
    player.Wait(1);
    if (line == 0 && !shot.empty()) player.Shot(shot);
    if (Object* arrow = walk::InStage(player, next)) player.TapObject(*arrow);
    if (!player.WaitFor([&] { return !walk::InStage(player, panel) || LineOf(player, panel) != before; }, 3,
                        fmt::format("the narration \"{}\" to move on", panel)))
      return false;
    if (line > 8) return player.Fail(fmt::format("the narration \"{}\" does not end", panel)), false;
  }
  return true;
}

// The hints that come back when a child lingers: read and closed wherever they are open.
bool ReadHints(Player& player) {
  for (const char* hint : {"Trace/Hint", "Heaven/Prompt/Hint", "Way/Hint"})
    if (walk::InStage(player, hint) && !ReadPanel(player, hint)) return false;
  return true;
}

// While the thoughts come: each fear is touched once it has landed, and must slip away.
bool LetFearsGo(Player& player) {
  int letGo = 0;
  const double start = player.Elapsed(), until = start + kThoughtsSeconds;
  bool truthShot = false;
  while (StoryState(player) == "Thinking" && player.Elapsed() < until) {
    Object* fear = player.Find("Fear (copy)/Cloud");
    if (!fear) {
      // The first true word, once it has landed, pictured on its own.
      if (!truthShot && player.Elapsed() > start + 8 && player.Find("Truth (copy)")) {
        player.Shot("prayer-truth");
        truthShot = true;
      }
      player.Wait(0.2);
      continue;
    }
    // Wait for it to land (its hop takes three seconds), then touch it.
    Ref<Object> held(fear);
    player.Wait(3.2);
    if (!held) continue;
    if (letGo == 0) player.Shot("prayer-fear");
    player.Tap(player.ToScreen(held->transform().position()));
    // Every touch is answered: a few glints of light spring from under the finger.
    Object* glint = walk::InStage(player, "Touch/Glint");
    auto* glints = glint ? glint->GetComponent<ParticleSystem>() : nullptr;
    if (!glints || glints->particleCount() == 0)
      return player.Fail("a touch on a fear gave no glint of light"), false;
    // Its words are struck through before it goes: a long stroke (U+0336) after every character.
    Object* words = held->Find("Words");
    auto* text = words ? words->GetComponent<text::TextBase>() : nullptr;
    if (!player.WaitFor([&] { return text && text->text.find("\u0336") != std::string::npos; }, 0.4,
                        "a touched fear's words to be struck through"))
      return false;
    if (letGo == 0) player.Wait(0.3), player.Shot("prayer-fear-struck");
    if (!player.WaitFor([&] { return !held; }, 2, "a touched fear to slip away")) return false;
    ++letGo;
  }
  if (StoryState(player) == "Thinking")
    return player.Fail("the thoughts did not pass within their time"), false;
  player.Say(fmt::format("let {} fears go", letGo));
  return true;
}

// Puts a finger on the way of light at its top and draws it down along the way to `to` (a percent).
void TraceDown(Player& player, Spline& way, double to, double seconds) {
  const int steps = 40;
  player.Press(player.ToScreen(way.Position(0)));
  player.Frames(1);
  for (int i = 1; i <= steps; ++i) {
    player.MoveTo(player.ToScreen(way.Position(to * i / steps)));
    player.Wait(seconds / steps);
  }
}

bool Trace(Player& player) {
  Object* wayObject = walk::InStage(player, "Trace/Way Of Light");
  Object* light = walk::InStage(player, "Trace/Coming/Light");
  auto* way = wayObject ? wayObject->GetComponent<Spline>() : nullptr;
  if (!way || !light) return player.Fail("the way of light is not there to trace"), false;
  const glm::vec2 top(way->Position(0));
  // Halfway down, the light has come with the finger; let go, and it goes back up to begin again.
  TraceDown(player, *way, 0.5, 1.2);
  const float followed =
      glm::distance(glm::vec2(light->transform().position()), glm::vec2(way->Position(0.5)));
  player.Shot("prayer-tracing");
  const bool handHid = walk::InStage(player, "Trace/Hand") == nullptr;
  player.Release();
  player.Frames(2);
  if (!handHid || !walk::InStage(player, "Trace/Hand"))
    return player.Fail("the hand that shows the stroke did not step aside for the finger and come back"),
           false;
  if (followed > 0.35f)
    return player.Fail(fmt::format("the light stayed {} from the finger", followed)), false;
  if (glm::distance(glm::vec2(light->transform().position()), top) > 0.1f)
    return player.Fail("the light did not go back up when the finger lifted halfway"), false;
  // The whole way, slowly, as a child would.
  TraceDown(player, *way, 1, 2.5);
  const bool traced = player.WaitFor([&] { return StoryState(player) != "Tracing"; }, 1,
                                     "the way of light to be traced to its foot");
  player.Release();
  return traced;
}

bool Hold(Player& player) {
  Object* light = walk::InStage(player, "Heaven/Held Light");
  if (!light) return player.Fail("the light to hold is not there"), false;
  Ref<Object> held(light);
  const glm::vec2 at = player.ToScreen(light->transform().position());
  const float rest = light->transform().localScale().x;
  // Held a moment and let go: it grows, then fades back (unless a player had nearly filled it already).
  player.Press(at);
  player.Wait(1.5);
  if (StoryState(player) == "Filled") return player.Release(), true;
  const float grown = held->transform().localScale().x;
  const bool handHid = walk::InStage(player, "Heaven/Prompt/Press Hand") == nullptr;
  player.Release();
  player.Frames(2);
  if (!handHid || !walk::InStage(player, "Heaven/Prompt/Press Hand"))
    return player.Fail("the pressing hand did not step aside for the finger and come back"), false;
  if (!(grown > rest + 0.1f)) return player.Fail("the light did not grow while it was held"), false;
  player.Wait(1);
  if (!(held->transform().localScale().x < grown - 0.1f))
    return player.Fail("the light did not fade back when let go too soon"), false;
  // Held until the garden is full of light.
  player.Press(at);
  player.Wait(2.5);
  player.Shot("prayer-holding");
  const bool filled = player.WaitFor([&] { return StoryState(player) == "Filled"; }, 4,
                                     "the garden to fill with light while the light is held");
  player.Release();
  return filled;
}

}  // namespace

KAVEL_WALK_FROM("prayer", prayer, "prayer") {
  using namespace walk;
  if (!EnterStage(player, "", "prayer-start")) return;
  if (StageName(player) != "Prayer") return player.Fail("the garden scene shows " + StageName(player));

  for (int step = 0; step < kMostSteps; ++step) {
    if (!ReadHints(player)) return;
    const std::string state = StoryState(player);
    bool ok = true;
    if (state == "Arriving") {
      ok = ReadPanel(player, "Arrive Story", "prayer-arrive");
    } else if (state == "Alone") {
      ok = ReadPanel(player, "Alone Story", "prayer-alone");
    } else if (state == "Thinking") {
      ok = LetFearsGo(player);
    } else if (state == "Praying") {
      ok = ReadPanel(player, "Pray Story", "prayer-pray");
    } else if (state == "Tracing") {
      ok = Trace(player);
    } else if (state == "Strengthened") {
      ok = ReadPanel(player, "Strength Story", "prayer-strength");
    } else if (state == "Holding") {
      ok = Hold(player);
    } else if (state == "Filled") {
      player.Wait(1.5);
      ok = ReadPanel(player, "Filled Story", "prayer-filled");
    } else if (state == "Way Waiting") {
      Object* way = InStage(player, "Way/Way On");
      if (!way) return player.Fail("the way on is not there to tap");
      player.Tap(player.ToScreen(way->transform().position()));
      ok = player.WaitFor([&] { return StoryState(player) == "Going On"; }, kWalkSeconds,
                          "the robin to walk to the end of the path and go on");
    } else if (state == "Going On") {
      if (glm::distance(RobinAt(player), glm::vec2(5.4f, -3.9f)) > 0.5f)
        return player.Fail("the robin went on without walking to the end of the path");
      player.Shot("prayer-going-on");
      return;
    } else {
      return player.Fail("the garden's story is in no state the walk knows: '" + state + "'");
    }
    if (!ok) return;
  }
  player.Fail("the garden's story did not come to its end");
}

}  // namespace kavel::dev
