// The psalm, opened on its own: the welcome is read, and the lyre wakes on the next bar of David's song.
// The walk first does nothing, as a child who has not understood yet: the words come down the strings
// anyway, a ring and a hand show where the next one will land, and once five have gone by the hint is
// told. Then it plays as a child who reacts to what it sees a little late (--reaction): whenever the next
// word to land comes down a string that David is not under, it taps that string, and David steps across.
// Every word caught bursts into sparks and makes the sky more golden; when enough are caught no more set
// off, the bars fade, and the song's words are read.
#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/text/text_mesh.h"
#include "kavel-dev/walks/common.h"
#include "minigames/lyre/lyre_hero.h"

namespace kavel::dev {
namespace {

constexpr int kLanes = 4;
constexpr int kWordsToCatch = 12;
/// Game seconds of playing in which a child who plays catches enough words, at the most.
constexpr double kPlaySeconds = 150;

LyreHero* Game(Player& player) {
  Object* o = walk::InStage(player, "Lyre");
  return o ? o->GetComponent<LyreHero>() : nullptr;
}

float LaneX(Player& player, int lane) { return walk::LaneX(player, "Strings/String", lane); }

/// The string David stands under, by where he is; -1 while he is between two.
int DavidLane(Player& player) { return walk::LaneAt(player, "David", "Strings/String", kLanes); }

/// The string of the word that will land next: of the words showing on the strings, the one nearest its
/// end. -1 when none shows.
int NextWordLane(Player& player) {
  LyreHero* game = Game(player);
  if (!game) return -1;
  int best = -1;
  float nearest = std::numeric_limits<float>::max();
  for (const LyreWordInFlight& w : game->wordsInFlight) {
    const text::TextMesh* word = w.word.get();
    if (!word || word->text.empty()) continue;
    const float d = glm::distance(word->transform().position(), game->LaneEnd(w.lane));
    if (d < nearest) {
      nearest = d;
      best = w.lane;
    }
  }
  return best;
}

int Caught(Player& player) {
  Object* count = walk::InStage(player, "Song Count");
  auto* animator = count ? count->GetComponent<Animator>() : nullptr;
  return animator ? animator->GetInteger("Caught") : 0;
}

bool PromptShown(Player& player) {
  Object* pointer = walk::InStage(player, "Prompt/Hand/Pointer");
  auto* hand = pointer ? pointer->GetComponent<SpriteRenderer>() : nullptr;
  return hand && hand->color.w > 0.5f;
}

/// Touches a string low down, beside David's lyre, and sees David step across to it.
bool TapString(Player& player, int lane) {
  Object* tap = walk::InStage(player, "Play/String Taps/Tap " + std::to_string(lane));
  if (!tap) {
    player.Fail("no way to touch string " + std::to_string(lane));
    return false;
  }
  player.TapObject(*tap);
  return player.WaitFor([&] { return DavidLane(player) == lane; }, 0.5,
                        "David to step to string " + std::to_string(lane));
}

}  // namespace

KAVEL_WALK_FROM("psalm", psalm, "psalm") {
  using namespace walk;
  if (!EnterStage(player, "", "psalm-start")) return;
  if (StageName(player) != "Psalm") return player.Fail("the psalm scene shows " + StageName(player));
  if (!ReadNarration(player, "Intro", 2, "psalm-intro")) return;
  if (!player.WaitFor([&] { return Game(player) != nullptr; }, 4, "the lyre to wake on a bar of the song"))
    return;

  // Doing nothing: the words come all the same, the ring and the hand show where the next one lands,
  // and when five have gone by the hint is told.
  if (!player.WaitFor([&] { return PromptShown(player); }, 8, "the ring and the hand under a string")) return;
  {
    const int lane = Game(player)->tapQueue.empty() ? -1 : Game(player)->tapQueue.front();
    Object* prompt = InStage(player, "Prompt");
    if (lane < 0 || std::abs(prompt->transform().position().x - LaneX(player, lane)) > 0.01f)
      return player.Fail("the hand does not show under the string of the next word");
  }
  player.Wait(0.5);
  player.Shot("psalm-prompt");
  if (!player.WaitFor([&] { return InStage(player, "Hint") != nullptr; }, 60,
                      "the hint, words having gone by"))
    return;
  if (!ReadNarration(player, "Hint", 1, "psalm-hint")) return;
  player.Say("five words went by and the hint was told");

  // Playing: whenever the next word to land is on another string, a touch on that string.
  const double until = player.Elapsed() + kPlaySeconds;
  bool pictured = false;
  while (!InStage(player, "Finale")) {
    // Told again after more words went by: read, while the song goes on.
    if (InStage(player, "Hint") && !ReadIfOpen(player, "Hint")) return;
    if (player.Elapsed() > until)
      return player.Fail("only " + std::to_string(Caught(player)) +
                         " words caught after playing a long while");
    int lane = -1;
    if (!player.Within(
            [&] {
              lane = NextWordLane(player);
              return InStage(player, "Finale") || (lane >= 0 && lane != DavidLane(player));
            },
            6)) {
      if (player.Failed()) return;
      continue;
    }
    if (InStage(player, "Finale") || !InStage(player, "Play")) break;
    if (!pictured) player.Shot("psalm-words");
    const int before = Caught(player);
    if (!TapString(player, lane)) return;
    if (!pictured && Caught(player) == before && player.Within([&] { return Caught(player) > before; }, 3)) {
      player.Shot("psalm-caught");
      pictured = true;
    }
  }
  if (Caught(player) < kWordsToCatch)
    return player.Fail("the song ended with " + std::to_string(Caught(player)) + " words caught");
  player.Say(std::to_string(Caught(player)) + " words caught");
  player.Shot("psalm-finale");

  if (!player.WaitFor([&] { return InStage(player, "End") != nullptr; }, 8, "the song to be told")) return;
  if (InStage(player, "Lyre")) return player.Fail("the lyre still plays as the song is told");
  if (!ReadNarration(player, "End", 2, "psalm-end")) return;
}

}  // namespace kavel::dev
