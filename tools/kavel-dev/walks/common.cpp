/*
 * Polls the running scene and taps the screen on behalf of the walks, turning each step into a
 * wait with a time limit. Things in a stage are found by path from the root that Stage gives, and
 * InStage looks them up afresh on each call, so "gone" and "not active" read the same. LeaveBy and
 * EnterStage work as a pair: the first notes the count of files read and ends as the bars close,
 * the second checks that count once and ends when the bars are open and the robin is still. The
 * narration readers share one idea, pressing a panel's arrow until the panel is no longer active.
 */
#include "kavel-dev/walks/common.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/narration/narration.h"
#include "core/stage/stage_controller.h"
#include "engine/camera/camera.h"
#include "engine/data/data_folder.h"
#include "engine/data/file_reads.h"
#include "engine/spline/spline.h"
#include "engine/states/state_machine.h"
#include "engine/text/text_base.h"
#include "engine/ui/rect_transform.h"

namespace kavel::dev::walk {
namespace {
constexpr float kNear = 0.15f;      // world units: the robin has reached a point
constexpr double kReadSeconds = 1;  // a reader's pause on each line (the panel also ignores early presses)

// Files read since the robin last set off for an exit (SIZE_MAX: it has not); for the walk's report.
size_t readsAtExit = SIZE_MAX;

// Empty when the panel is closed as well as when its line has no text, so a panel that closes also
// counts as a change from a line that had words.
std::string LineOf(Player& player, std::string_view panel) {
  Object* line = InStage(player, std::string(panel) + "/Card/Line");
  auto* text = line ? line->GetComponent<text::TextBase>() : nullptr;
  return text ? text->text : std::string();
}
}  // namespace

// A name only tests the one controller that was found; it does not search on for another stage of
// that name.
Object* Stage(Player& player, std::string_view name) {
  (void)player;
  auto* stage = App::Current().FindObjectOfType<StageController>();
  if (!stage) return nullptr;
  Object& root = stage->object();
  if (!name.empty() && root.Name() != std::string(name) + " (copy)") return nullptr;
  return &root;
}

// A root without the suffix gives its name whole, so a scene opened on its own can be told by name
// here, though Stage with a name would not match it.
std::string StageName(Player& player) {
  Object* stage = Stage(player);
  if (!stage) return {};
  std::string name = stage->Name();
  constexpr std::string_view kCopy = " (copy)";
  if (name.ends_with(kCopy)) name.resize(name.size() - kCopy.size());
  return name;
}

// An inactive parent hides everything below it, which is how the waits here see a panel close.
// Call it again after frames have played rather than keeping the pointer.
Object* InStage(Player& player, std::string_view path) {
  Object* stage = Stage(player);
  Object* o = stage ? stage->Find(path) : nullptr;
  return o && o->ActiveInHierarchy() ? o : nullptr;
}

std::string MachineState(Player& player, std::string_view path) {
  Object* o = InStage(player, path);
  auto* machine = o ? o->GetComponent<StateMachine>() : nullptr;
  return machine ? std::string(machine->CurrentState()) : std::string();
}

// Takes null, so a lookup can be passed straight in. An element that is active but has no width
// yet does not count.
bool Shown(const Object* element) {
  if (!element || !element->ActiveInHierarchy()) return false;
  auto* rect = element->GetComponent<ui::RectTransform>();
  return rect && rect->WorldRect().size().x > 0;
}

// NaN makes every "nearer than" comparison false, so a wait on the robin's distance cannot pass
// while there is no robin.
glm::vec2 RobinAt(Player& player) {
  Object* robin = InStage(player, "Robin");
  if (!robin) return glm::vec2(std::numeric_limits<float>::quiet_NaN());
  return glm::vec2(robin->transform().position());
}

bool EnterStage(Player& player, std::string_view name, const std::string& shot) {
  glm::vec2 last(std::numeric_limits<float>::quiet_NaN());
  int still = 0;
  bool entered = player.WaitFor(
      [&] {
        if (name.empty() ? StageName(player).empty() || StageName(player) == "Title" : !Stage(player, name))
          return false;
        // Done once for each exit: the mark is cleared below, so later polls, and stages entered
        // without LeaveBy, skip the check.
        if (readsAtExit != SIZE_MAX) {
          // The frame the stage first shows, before its own preloading starts on the next: a stage
          // behind an exit is loaded ahead, so the change itself reads no file (it writes the save).
          size_t reads = data::FileReads::Count() - readsAtExit;
          readsAtExit = SIZE_MAX;
          std::vector<std::string> names = data::FileReads::Names();
          // Keeps the names added since the exit, the newest being last: 40 reads at the exit and
          // 43 now leave the last three. The min keeps the erase in range when fewer names are
          // held than were counted.
          names.erase(names.begin(), names.end() - static_cast<long>(std::min(reads, names.size())));
          // A chapter's tune changes with the stage, and its streams open as it starts: that is the
          // music's reading, not the stage's. The saved records in the data folder are read and written as
          // they are kept (a section opened as the robin leaves).
          const std::string saves = data::DataFolder::Root();
          // The test for an empty root matters: every string starts with the empty string, so
          // without it all names would be dropped and the check would pass whatever was read.
          std::erase_if(names, [&](const std::string& n) {
            return n.find("/content/sound/") != n.npos || (!saves.empty() && n.starts_with(saves));
          });
          reads = names.size();
          if (reads > 0) {
            player.Fail(fmt::format("going into {} read {} file(s): {}", StageName(player), reads,
                                    fmt::join(names, ", ")));
            return true;
          }
        }
        if (!BarsOpen(player)) return false;
        // The robin stands still (ten frames in one place); a stage without one (the dark before the
        // first day) only has to hold its bars open as long.
        glm::vec2 at = RobinAt(player);
        bool none = std::isnan(at.x) && std::isnan(last.x);
        // On the first poll with a robin, last is still NaN, the distance is NaN and the count
        // stays 0; ten more polls in one place bring it to 10. Without a robin both are NaN and
        // counting starts at once.
        still = none || glm::distance(at, last) < 1e-4f ? still + 1 : 0;
        last = at;
        return still >= 10;
      },
      kWalkSeconds,
      fmt::format("the {} stage to show, with the robin (if it has one) standing in it",
                  name.empty() ? "next" : name));
  if (!entered) return false;
  player.Say("in stage " + StageName(player));
  if (!shot.empty()) player.Shot(shot);
  return entered;
}

// Taps once, on the plane z = 0, and does not tap again. Bound for (3, 0), a robin at x = 2.9 has
// arrived and one at 2.8 has not.
bool WalkTo(Player& player, glm::vec2 at, const std::string& what) {
  player.Tap(player.ToScreen(glm::vec3(at, 0)));
  return player.WaitFor([&] { return glm::distance(RobinAt(player), at) < kNear; }, kWalkSeconds, what);
}

glm::vec2 PathPoint(Player& player, std::string_view spline, int index) {
  Object* o = InStage(player, spline);
  auto* path = o ? o->GetComponent<Spline>() : nullptr;
  if (!path || path->PointCount() == 0) {
    player.Fail(fmt::format("the stage has no walk path \"{}\"", spline));
    return glm::vec2(std::numeric_limits<float>::quiet_NaN());
  }
  // With five points, -1 becomes 4 and -5 becomes 0. The index is not checked further, so callers
  // keep it between minus the count and the count less one.
  if (index < 0) index += path->PointCount();
  return glm::vec2(path->PointPosition(index));
}

bool LeaveBy(Player& player, std::string_view exit, const std::string& shot) {
  Object* door = InStage(player, exit);
  if (!door) {
    player.Fail(fmt::format("the stage has no exit \"{}\"", exit));
    return false;
  }
  player.Say(fmt::format("leaving by {}", exit));
  // Taken before the tap, so that whatever the tap sets loading is counted. It stays set until the
  // next EnterStage uses it.
  readsAtExit = data::FileReads::Count();
  player.TapObject(*door);
  if (!player.WaitFor([&] { return !BarsOpen(player); }, kWalkSeconds,
                      fmt::format("the robin to leave by {}", exit)))
    return false;
  if (!shot.empty()) player.Shot(shot);
  return true;
}

bool ReadNarration(Player& player, std::string_view panel, int lines, const std::string& shot) {
  return ReadNarration(player, panel, lines, shot, nullptr);
}

// The number of lines must be exact. With too few, the panel stays open and the last wait fails;
// with too many, it closes early and the arrow is missing on the next round. Neighbouring lines
// must differ in text, as a change of text is the sign that a press took.
bool ReadNarration(Player& player, std::string_view panel, int lines, const std::string& shot,
                   const std::function<bool(int line)>& atLine) {
  std::string next = std::string(panel) + "/Next";
  if (!player.WaitFor([&] { return Shown(InStage(player, next)); }, kWalkSeconds,
                      fmt::format("the narration \"{}\" to open", panel)))
    return false;
  for (int line = 0; line < lines; ++line) {
    std::string before = LineOf(player, panel);
    player.Wait(kReadSeconds);
    if (line == 0 && !shot.empty()) player.Shot(shot);
    if (atLine && !atLine(line)) return false;
    // Looked up only now, since the pause and atLine may both have let the scene change.
    Object* arrow = InStage(player, next);
    if (!Shown(arrow)) {
      player.Fail(fmt::format("the narration \"{}\" lost its arrow on line {}", panel, line + 1));
      return false;
    }
    player.TapObject(*arrow);
    // The last line has no text to follow it, so its press is judged by the closing below: of
    // three lines, only the first two wait here.
    if (line + 1 < lines &&
        !player.WaitFor([&] { return LineOf(player, panel) != before; }, 3,
                        fmt::format("the narration \"{}\" to show line {}", panel, line + 2)))
      return false;
  }
  return player.WaitFor([&] { return !InStage(player, panel); }, 3,
                        fmt::format("the narration \"{}\" to close after {} lines", panel, lines));
}

bool ReadIfOpen(Player& player, std::string_view panel, double seconds, const std::string& shot) {
  std::string next = std::string(panel) + "/Next";
  // Not showing in time is a good end, unless the walk itself has failed.
  if (!player.Within([&] { return Shown(InStage(player, next)); }, seconds)) return !player.Failed();
  // A panel has a handful of lines; one that never closes is stuck.
  for (int line = 0; line < 32 && InStage(player, panel); ++line) {
    std::string before = LineOf(player, panel);
    player.Wait(kReadSeconds);
    if (line == 0 && !shot.empty()) player.Shot(shot);
    Object* arrow = InStage(player, next);
    if (!arrow || !Shown(arrow)) break;
    player.TapObject(*arrow);
    // The result is dropped on purpose: if a press did not take, the next round presses again.
    // Closing is tested on its own because a line that was empty before would look unchanged.
    player.Within([&] { return !InStage(player, panel) || LineOf(player, panel) != before; }, 3);
  }
  return player.WaitFor([&] { return !InStage(player, panel); }, 3,
                        fmt::format("the narration \"{}\" to close", panel));
}

// Searches afresh after each panel, because reading plays frames and may open or remove others.
bool ReadOpenNarrations(Player& player) {
  // A panel read to its end may open the next (a story told in parts); a handful is all a stage has.
  for (int panels = 0; panels < 8; ++panels) {
    Object* stage = Stage(player);
    if (!stage) return true;
    std::string open;
    for (Narration* n : App::Current().FindObjectsOfType<Narration>()) {
      Object& panel = n->object();
      // The search covers the whole scene, while the paths used below only reach into the showing
      // stage.
      if (!panel.IsChildOf(*stage)) continue;
      // The panel's path below the stage, as InStage takes it.
      std::string path = panel.Name();
      // Climbs to the stage and leaves its own name out: a panel "Hint" under "Playing" gives
      // "Playing/Hint".
      for (Object* o = panel.Parent(); o && o != stage; o = o->Parent()) path = o->Name() + "/" + path;
      if (Shown(InStage(player, path + "/Next"))) {
        open = path;
        break;
      }
    }
    if (open.empty()) return true;
    player.Say(fmt::format("reading the narration \"{}\" that was left open", open));
    // No time to wait is needed, as the arrow was seen just above.
    if (!ReadIfOpen(player, open, 0)) return false;
  }
  return player.Fail("narration panels kept opening one after another"), false;
}

// The order of the list decides when several are open, and a panel counts as soon as it is active,
// even before its arrow shows.
std::string FirstOpen(Player& player, std::span<const char* const> panels) {
  for (const char* panel : panels)
    if (InStage(player, panel)) return panel;
  return "";
}

// Goes by fixed pauses instead of comparing text, so equal lines do not hold it up. It presses at
// most six times; a panel with more lines left fails the closing wait.
bool ReadToEnd(Player& player, const std::string& panel, const std::string& shot) {
  const std::string next = panel + "/Next";
  for (int press = 0; press < 6 && InStage(player, panel); ++press) {
    // Ends on either outcome, so a panel that closes by itself is not waited on for an arrow.
    if (!player.Within([&] { return !InStage(player, panel) || Shown(InStage(player, next)); }, 4)) break;
    if (!InStage(player, panel)) return true;
    player.Wait(0.6);
    if (press == 0 && !shot.empty()) player.Shot(shot);
    if (Object* arrow = InStage(player, next)) player.TapObject(*arrow);
    player.Wait(0.4);
  }
  return player.WaitFor([&] { return !InStage(player, panel); }, 3,
                        fmt::format("the narration \"{}\" to close", panel));
}

bool PickUpSeed(Player& player, std::string_view path, const std::string& shot,
                const std::function<bool()>& onPicked) {
  Object* seed = InStage(player, path);
  if (!seed) return player.Fail(fmt::format("no seed \"{}\" lies in the stage", path)), false;
  player.Tap(player.ToScreen(seed->transform().position() + glm::vec3(0, 0.3f, 0)));
  if (!player.WaitFor([&] { return !InStage(player, path); }, kWalkSeconds,
                      fmt::format("the robin to pick up \"{}\"", path)))
    return false;
  // Runs before the card is waited for, while the scene is still as the pick-up left it.
  if (onPicked && !onPicked()) return false;
  // Without a journal (a scene opened on its own may have none) the seed only goes.
  if (!player.Find("Journal")) return true;
  const char* card = "Journal Entry (copy)/Card";
  if (!player.WaitFor([&] { return Shown(player.Find(card)); }, 3, "the seed's card")) return false;
  if (!shot.empty()) player.Shot(shot);
  // The journal opens on its seeds, writes the name in, and shuts by itself.
  const char* book = "Journal/Book Canvas/Book";
  if (!player.WaitFor([&] { return !Shown(player.Find(card)) && player.Find(book); }, 10,
                      "the journal to open on the seed's page"))
    return false;
  // Both are needed: the book gone and the bars open again, so that the caller can carry on in the
  // stage.
  return player.WaitFor([&] { return !player.Find(book) && BarsOpen(player); }, 20,
                        "the journal to shut once the seed's name is written");
}

bool BeginStory(Player& player) {
  if (!player.WaitFor([&] { return Shown(InStage(player, "Canvas/Book/Cover/Begin")); }, kWalkSeconds,
                      "the title"))
    return false;
  player.Shot("title");
  if (!BeginAfresh(player)) return false;
  if (!EnterStage(player, "Intro")) return false;
  RunWalk("intro", player);
  // RunWalk's outcome is read from the player, so each inner walk is followed by a check before
  // the next stage is awaited.
  if (player.Failed() || !EnterStage(player, "First Light")) return false;
  RunWalk("first-light", player);
  return !player.Failed() && EnterStage(player, "Meadow");
}

bool BeginAfresh(Player& player) {
  if (!Press(player, "Canvas/Book/Cover/Begin", "the title's Begin button")) return false;
  // Over a story saved before, the title asks first; a new story is wanted.
  if (player.Within([&] { return Shown(InStage(player, "Canvas/Begin Again/Card/Again")); }, 1))
    return Press(player, "Canvas/Begin Again/Card/Again", "Begin again");
  return !player.Failed();
}

bool Press(Player& player, std::string_view path, const std::string& what) {
  if (!player.WaitFor([&] { return Shown(InStage(player, path)); }, kWalkSeconds, what)) return false;
  player.Wait(0.3);
  player.TapObject(*InStage(player, path));
  return true;
}

// Only the top bar is measured, and a scene without one counts as open, so walks also run where
// there is no letterbox.
bool BarsOpen(Player& player) {
  Object* top = player.Find("Letterbox/Top");
  auto* rect = top ? top->GetComponent<ui::RectTransform>() : nullptr;
  return !rect || rect->WorldRect().size().y < 1;
}

float CameraStray(Player& player, double seconds) {
  Camera* camera = Camera::Main();
  if (!camera) return NAN;
  // Held by Ref and tested after each frame, as the camera may go while frames play; the furthest
  // distance so far is then returned.
  Ref<Camera> held(camera);
  const glm::vec2 rest(camera->transform().position());
  float furthest = 0;
  for (double until = player.Elapsed() + seconds; player.Elapsed() < until && held;) {
    player.Frames(1);
    // Measured in x and y from the start, keeping the largest: a shift of (0.3, 0.4) that swings
    // back still gives 0.5.
    if (held) furthest = std::max(furthest, glm::distance(glm::vec2(held->transform().position()), rest));
  }
  return furthest;
}

float LaneX(Player& player, std::string_view prefix, int lane) {
  Object* o = InStage(player, fmt::format("{} {}", prefix, lane));
  return o ? o->transform().position().x : std::numeric_limits<float>::quiet_NaN();
}

// With lanes at x = 0 and x = 2, an object at 1.97 is in lane 1 and one at 1 gives -1. A missing
// lane has x NaN, matches nothing and is passed over.
int LaneAt(Player& player, std::string_view who, std::string_view prefix, int lanes) {
  Object* o = InStage(player, who);
  if (!o) return -1;
  for (int lane = 0; lane < lanes; ++lane)
    if (std::abs(o->transform().position().x - LaneX(player, prefix, lane)) < 0.05f) return lane;
  return -1;
}

}  // namespace kavel::dev::walk
