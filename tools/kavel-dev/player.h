#pragma once
// The player that walkthroughs use. It may look at the scene, and may act only by touching the screen:
// it never calls a component, sends a label or sets a field. It runs frames as fast as it can at a fixed
// frame time, fails on any logged error, and fails when a wait for something on screen runs out, saying
// where it was.
#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel::platform {
class Window;
}

namespace kavel::dev {

struct PlayerOptions {
  int fps = 60;                ///< frames a second of game time
  uint64_t seed = 1;           ///< the random source's seed
  glm::ivec2 size{1280, 720};  ///< screen size in pixels
  std::string shotsDir;        ///< where Shot() saves pictures; empty: none
  double reaction = 0;         ///< seconds between seeing something and touching it
  /// Told after every frame how long it took on the wall clock, in milliseconds: the frame and its
  /// presenting, with the GPU's work on it finished (measuring waits for that; nothing else does).
  std::function<void(double ms)> onFrame;
};

class Player {
 public:
  /// `window` (may be null: headless) is presented after every frame so that pictures show the frame.
  Player(App& app, PlayerOptions options, platform::Window* window = nullptr);

  // ---- looking ----
  /// The first active object with that name or path, or null.
  Object* Find(std::string_view nameOrPath) const;
  /// Where a world point shows on the screen, in pixels (y up).
  glm::vec2 ToScreen(const glm::vec3& world) const;
  /// The screen's size in pixels.
  glm::ivec2 ScreenSize() const { return options_.size; }

  // ---- time ----
  void Frames(int n);
  void Wait(double seconds);
  /// Plays until `seen` holds, for at most `seconds` of game time. On time-out the walk fails with `what`.
  bool WaitFor(const std::function<bool()>& seen, double seconds, const std::string& what);
  /// The same for something that may not come: false on time-out, without failing the walk.
  bool Within(const std::function<bool()>& seen, double seconds);

  // ---- touching ----
  void Tap(glm::vec2 screen);
  /// Taps where the object shows: the middle of an interface element's rectangle, or the point on the
  /// screen of any other object's position.
  void TapObject(const Object& object);
  /// Presses, moves along a straight line over `seconds`, releases.
  void Drag(glm::vec2 from, glm::vec2 to, double seconds);
  void Press(glm::vec2 screen, int finger = 0);
  void MoveTo(glm::vec2 screen, int finger = 0);
  /// Lifts the finger where it last was.
  void Release(int finger = 0);

  // ---- holding the device ----
  /// Turns the device (or drags the window's corner): the screen takes the new size in pixels, and the
  /// game hears it at the next frame.
  void Turn(glm::ivec2 size);
  /// Leaves the game as a phone's home button does, and comes back to it: the game hears it go to the
  /// background (where it pauses and flushes what it keeps) and return in the next frames.
  void Leave();

  /// Saves a picture of the screen as DIR/NAME.png when pictures were asked for.
  void Shot(const std::string& name);

  /// Tells whoever watches the walk where it is, as a line "walk: WHAT" on the error stream, at once (so
  /// that it stands even when the walk is killed right after).
  void Say(const std::string& what) const;

  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  void Fail(const std::string& why);
  /// The game's time since the walk began, in seconds.
  double Elapsed() const;

 private:
  App& app_;
  PlayerOptions options_;
  platform::Window* window_ = nullptr;
  log::SinkToken errors_;
  std::string failure_;
  double start_ = 0;
  std::map<int, glm::vec2> fingersAt_;  ///< where each finger pressed and moved last
};

/// A walkthrough: plays one scene or chapter to its end with the player.
using Walk = std::function<void(Player&)>;
/// `scene`: where the walk starts; empty is where the game starts (the first scene of the list). A scene
/// that the story cannot reach by touch yet starts its own walk.
bool AddWalk(const char* name, Walk walk, const char* scene = "");
/// A walk that starts from a packed saved state (`content/states/NAME.json`), as a tester would copy a
/// save into the data folder before starting the game: the state goes into a fresh data folder's progress,
/// and the game starts on its title.
bool AddWalkFromState(std::string name, Walk walk, std::string state);
/// Whether a walk of that name exists, and the scene it starts on (empty: where the game starts).
bool FindWalk(const std::string& name, std::string* scene);
/// Plays the walk of that name with `player` on the game as it stands (its scene already open).
void RunWalk(const std::string& name, Player& player);

}  // namespace kavel::dev

#define KAVEL_WALK(NAME, ID)                                                                         \
  static void KavelWalk_##ID(::kavel::dev::Player& player);                                          \
  [[maybe_unused]] static const bool kavel_walk_##ID = ::kavel::dev::AddWalk(NAME, &KavelWalk_##ID); \
  static void KavelWalk_##ID([[maybe_unused]] ::kavel::dev::Player& player)

/// A walkthrough that starts on a scene of its own.
#define KAVEL_WALK_FROM(NAME, ID, SCENE)                                                                    \
  static void KavelWalk_##ID(::kavel::dev::Player& player);                                                 \
  [[maybe_unused]] static const bool kavel_walk_##ID = ::kavel::dev::AddWalk(NAME, &KavelWalk_##ID, SCENE); \
  static void KavelWalk_##ID([[maybe_unused]] ::kavel::dev::Player& player)
