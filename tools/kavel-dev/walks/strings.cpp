// The lyre's strings, opened on its own: David and his lyre are told; then the walk first does nothing, as
// a child who has not understood, and sees the fingertip of light beside the glowing strings and, after
// five notes, the hint; it reads the hint and plays: it watches the strings, and whenever one begins to
// glow it taps it (as late as the player's reaction time makes it). Every pluck in time brings out a star;
// after the eighth the song's end is told and the scene goes on.
#include <array>
#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

constexpr int kStrings = 5;
constexpr int kPlucksToFinish = 8;
/// Alpha of a string's light above which the walk counts it as glowing.
constexpr float kGlowing = 0.3f;
/// Game seconds of a loop of the hymn (27 beats at 83 a minute), and of one note.
constexpr double kLoopSeconds = 27 * 60.0 / 83;
constexpr double kNoteSeconds = 3 * 60.0 / 83;

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

std::string StringPath(int k) { return "Lyre/String " + std::to_string(k); }

/// How brightly string `k` glows, 0..1 (its light's alpha).
float Glow(Player& player, int k) {
  Object* glow = walk::InStage(player, StringPath(k) + "/Glow");
  auto* sprite = glow ? glow->GetComponent<SpriteRenderer>() : nullptr;
  return sprite ? sprite->color.w : 0;
}

/// The stars that show (their alpha above a half).
int StarsOut(Player& player) {
  int out = 0;
  for (int i = 1; i <= 8; ++i) {
    Object* star = walk::InStage(player, "Evening/Stars/Star " + std::to_string(i));
    auto* sprite = star ? star->GetComponent<SpriteRenderer>() : nullptr;
    if (sprite && sprite->color.w > 0.5f) ++out;
  }
  return out;
}

/// The first string that glows now and had not glowed when last looked at, or -1.
int NewlyGlowing(Player& player, std::array<bool, kStrings>& wasGlowing) {
  int found = -1;
  for (int k = 0; k < kStrings; ++k) {
    const bool glowing = Glow(player, k) > kGlowing;
    if (glowing && !wasGlowing[k] && found < 0) found = k;
    if (!glowing) wasGlowing[k] = false;
  }
  if (found >= 0) wasGlowing[found] = true;
  return found;
}

}  // namespace

KAVEL_WALK_FROM("strings", strings, "strings") {
  using namespace walk;
  if (!EnterStage(player, "", "strings-start")) return;
  if (StageName(player) != "Strings") return player.Fail("the strings scene shows " + StageName(player));
  if (!ReadNarration(player, "Intro", 3, "strings-intro")) return;

  // Doing nothing: the strings light in time all the same, a fingertip shows beside each lit string, and
  // the fifth note let by brings the hint. The game starts with the hymn's next loop.
  bool sawPrompt = false, sawGlow = false;
  if (!player.WaitFor(
          [&] {
            for (int k = 0; k < kStrings && !sawGlow; ++k)
              if (Glow(player, k) > 0.8f) {
                sawGlow = true;
                player.Shot("strings-glow");
              }
            // The fingertip fades in as its string lights; pictured once it shows clearly.
            Object* prompt = InStage(player, "Tap Prompt");
            auto* sprite = prompt ? prompt->GetComponent<SpriteRenderer>() : nullptr;
            if (!sawPrompt && sprite && sprite->color.w > 0.7f) {
              sawPrompt = true;
              player.Shot("strings-prompt");
            }
            return InStage(player, "Play/Strings Hint/Next") != nullptr;
          },
          kLoopSeconds + 6 * kNoteSeconds, "the hint to come while nobody plucks"))
    return;
  if (!sawGlow) return player.Fail("no string glowed while the hymn played");
  if (!sawPrompt) return player.Fail("no fingertip showed beside a glowing string while nobody plucked");
  if (StarsOut(player) != 0) return player.Fail("a star came out though nothing was plucked");
  if (!ReadNarration(player, "Play/Strings Hint", 1, "strings-hint")) return;

  // Playing: each string that begins to glow is tapped, once a glow.
  std::array<bool, kStrings> wasGlowing{};
  int taps = 0;
  const double playFor = 3 * kLoopSeconds;
  const double started = player.Elapsed();
  while (StoryState(player) == "Play" && !player.Failed()) {
    if (player.Elapsed() - started > playFor)
      return player.Fail(
          fmt::format("still playing after {} taps on glowing strings and {} stars", taps, StarsOut(player)));
    int k = -1;
    if (!player.Within(
            [&] { return (k = NewlyGlowing(player, wasGlowing)) >= 0 || StoryState(player) != "Play"; },
            kLoopSeconds))
      continue;
    if (k < 0) break;
    Object* string = InStage(player, StringPath(k));
    if (!string) return player.Fail("string " + std::to_string(k) + " went away");
    player.TapObject(*string);
    ++taps;
    if (taps == 4) {
      // The motes rise from the string a moment after the pluck.
      player.Wait(0.45);
      player.Shot("strings-playing");
    }
  }
  if (player.Failed()) return;
  player.Say(fmt::format("{} taps on glowing strings brought out {} stars", taps, StarsOut(player)));
  if (!player.WaitFor([&] { return StarsOut(player) == kPlucksToFinish; }, 3, "the eighth star to come out"))
    return;
  if (!ReadNarration(player, "Tell", 2, "strings-stars")) return;
  if (!player.WaitFor([&] { return StoryState(player) == "Done"; }, 3, "the scene to go on")) return;
  player.Wait(1);
  player.Shot("strings-end");
  player.Say(fmt::format("the song was played to its end in {} taps", taps));
}

}  // namespace kavel::dev
