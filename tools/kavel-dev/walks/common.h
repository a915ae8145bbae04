#pragma once
// What walkthroughs share: finding the stage that shows and the things in it, walking the robin by
// tapping the ground, reading narration panels, pressing buttons. Everything here looks at the scene or
// touches the screen; nothing calls the game.
#include <glm/glm.hpp>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kavel-dev/player.h"

namespace kavel::dev::walk {

/// Game seconds that a walk across a stage may take at the most.
inline constexpr double kWalkSeconds = 14;

/// The root of the stage that shows (the first active stage controller's object), or null. With a name,
/// only a stage whose root is that stage's copy ("Meadow (copy)" for "Meadow").
Object* Stage(Player& player, std::string_view name = "");
/// The name of the stage that shows ("Meadow" for its copy "Meadow (copy)"); empty when none does.
std::string StageName(Player& player);
/// An object below the showing stage, by its path from the stage's root; null when it is not there or
/// not active.
Object* InStage(Player& player, std::string_view path);
/// The state that the state machine at `path` in the showing stage stands in; empty when there is none.
std::string MachineState(Player& player, std::string_view path);
/// Whether an interface element is active and laid out on the screen.
bool Shown(const Object* element);

/// Plays until the named stage (any stage but the title, when `name` is empty) shows with its bars open
/// and its robin standing still (an entry walk is over; a stage without a robin only holds its bars open
/// a moment), says so, and takes a picture named `shot` when
/// given. Coming in by an exit whose stage was loaded ahead, the change must read no file.
bool EnterStage(Player& player, std::string_view name, const std::string& shot = "");
/// Where the robin of the showing stage stands, in world units; NaN when there is none.
glm::vec2 RobinAt(Player& player);
/// Taps the ground at a world point and waits for the robin to stand there.
bool WalkTo(Player& player, glm::vec2 at, const std::string& what);
/// The world position of point `index` of a walk spline of the showing stage (negative counts from the
/// end).
glm::vec2 PathPoint(Player& player, std::string_view spline, int index);
/// Taps an exit of the showing stage and waits for the robin to leave by it (its bars to close).
bool LeaveBy(Player& player, std::string_view exit, const std::string& shot = "");

/// Reads the narration panel at `panel` (a path in the stage) to its end, pressing its arrow once a line
/// as a reader would, and waits for it to close. The first line is pictured as `shot` when given.
bool ReadNarration(Player& player, std::string_view panel, int lines, const std::string& shot = "");
/// The same, looking at the scene on each line (0 first) before its arrow is pressed: `atLine` returns
/// false, having failed the walk, to stop reading.
bool ReadNarration(Player& player, std::string_view panel, int lines, const std::string& shot,
                   const std::function<bool(int line)>& atLine);
/// Reads the narration panel at `panel` to its end if it shows within `seconds`, however many lines are
/// left, and waits for it to close. True when it closed or never showed: for walks that read the board,
/// where a panel may be gone already or half read.
bool ReadIfOpen(Player& player, std::string_view panel, double seconds = 1, const std::string& shot = "");
/// Reads every narration panel that shows now in the stage, to its end, until none is left. A child who
/// played first may have opened one (tapped a person) or let a reminder come up, and the panel's arrow
/// can lie over what the walk is to touch next. True when none is left open.
bool ReadOpenNarrations(Player& player);
/// The first of `panels` (paths in the stage) that shows, or empty.
std::string FirstOpen(Player& player, std::span<const char* const> panels);
/// Reads the panel at `panel` to its end from whatever line it shows, pressing its arrow as a reader would
/// (the first line pictured as `shot` when given), and waits for it to close. For walks that finish from
/// wherever they find the story: a panel that is not open reads as done.
bool ReadToEnd(Player& player, const std::string& panel, const std::string& shot = "");
/// Taps a seed lying in the stage (a path in it): the robin hops to it, the seed goes, and the journal
/// shows its card (pictured as `shot`) and writes its name in; true once the journal has shut again.
/// `onPicked` looks at the scene as soon as the seed has gone: it returns false, having failed the walk,
/// to stop there.
bool PickUpSeed(Player& player, std::string_view path, const std::string& shot = "",
                const std::function<bool()>& onPicked = nullptr);
/// Presses Begin on the title, reads the garden's intro, plays the first light (their walks), and waits for
/// the meadow to show.
bool BeginStory(Player& player);
/// Presses Begin on the title, and Begin again when the title asks first (a story was saved before).
bool BeginAfresh(Player& player);
/// Waits for an interface button to show, and presses it.
bool Press(Player& player, std::string_view path, const std::string& what);

/// World x of lane `lane` of a row of lanes, the objects "`prefix` 0", "`prefix` 1", ... in the stage; NaN
/// when that lane is not there.
float LaneX(Player& player, std::string_view prefix, int lane);
/// The lane (of `lanes` such) that the object at `who` stands at the foot of, by its x; -1 while it is
/// between two or not there.
int LaneAt(Player& player, std::string_view who, std::string_view prefix, int lanes);

/// Whether the letterbox bars are (almost) open, so that the picture shows.
bool BarsOpen(Player& player);

/// Plays `seconds` and gives the furthest the main camera strayed in that time from where it stood when
/// called (world units): how hard the view shook. NaN without a main camera.
float CameraStray(Player& player, double seconds);

}  // namespace kavel::dev::walk
