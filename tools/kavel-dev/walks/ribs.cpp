// Adam's dream, opened on its own: Adam's sleep is told; then the walk first does nothing, as a child who
// has not understood, and sees the ribs of the dream shine in time all the same, the fingertip of light
// beside them and, after five notes, the hint; it reads the hint, touches the dream and the grass and sees
// the ribs shiver and the robin hop, and then plays: it watches the ribs, and whenever one turns blue it
// taps it (as late as the player's reaction time makes it). Every rib caught flies over to the figure of
// light; after the eighth the ribs settle into her, Eve appears, her making is told, and the story goes on.
#include <array>
#include <string>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"
#include "minigames/ribs/eve_dream_skeleton.h"

namespace kavel::dev {

namespace {

constexpr int kRibs = 8;
/// A rib shines blue when its green falls below this (a warm-up leaves it at 1).
constexpr float kShining = 0.5f;
/// Game seconds of a loop of the lullaby (27 beats at 83 a minute), and of one note.
constexpr double kLoopSeconds = 27 * 60.0 / 83;
constexpr double kNoteSeconds = 3 * 60.0 / 83;

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

std::string RibPath(int k) { return "Dream/Ribcage/Rib " + std::to_string(k); }

bool Shining(Player& player, int k) {
  Object* rib = walk::InStage(player, RibPath(k));
  auto* sprite = rib ? rib->GetComponent<SpriteRenderer>() : nullptr;
  return sprite && sprite->color.y < kShining;
}

/// Eve's ribs of light that show (caught, circling her or home).
int EveRibs(Player& player) {
  int shown = 0;
  for (int k = 0; k < kRibs; ++k)
    shown += walk::InStage(player, "Eve Light/Rib " + std::to_string(k)) != nullptr;
  return shown;
}

/// How far Eve is dissolved away: 1 not there, 0 whole; -1 when she cannot be seen at all.
float EveDissolved(Player& player) {
  Object* light = walk::InStage(player, "Eve Light");
  auto* skeleton = light ? light->GetComponent<EveDreamSkeleton>() : nullptr;
  return skeleton && skeleton->eveMaterial ? skeleton->eveMaterial->GetFloat("_DissolveAmount") : -1;
}

/// The first rib that shines now and did not when last looked at, or -1.
int NewlyShining(Player& player, std::array<bool, kRibs>& wasShining) {
  int found = -1;
  for (int k = 0; k < kRibs; ++k) {
    const bool shining = Shining(player, k);
    if (shining && !wasShining[k] && found < 0) found = k;
    if (!shining) wasShining[k] = false;
  }
  if (found >= 0) wasShining[found] = true;
  return found;
}

}  // namespace

KAVEL_WALK_FROM("ribs", ribs, "ribs") {
  using namespace walk;
  if (!EnterStage(player, "", "ribs-start")) return;
  if (StageName(player) != "Ribs") return player.Fail("the ribs scene shows " + StageName(player));
  if (EveDissolved(player) != 1) return player.Fail("Eve shows before she is made");
  if (!ReadNarration(player, "Intro", 3, "ribs-intro")) return;

  // Doing nothing: the ribs shine in time all the same, a fingertip shows beside each shining rib, and the
  // fifth note let by brings the hint. The game starts with the lullaby's next loop.
  bool sawPrompt = false, sawShine = false;
  if (!player.WaitFor(
          [&] {
            for (int k = 0; k < kRibs && !sawShine; ++k)
              if (Shining(player, k)) {
                sawShine = true;
                player.Wait(0.15);
                player.Shot("ribs-shine");
              }
            Object* prompt = InStage(player, "Tap Prompt");
            auto* sprite = prompt ? prompt->GetComponent<SpriteRenderer>() : nullptr;
            if (!sawPrompt && sprite && sprite->color.w > 0.7f) {
              sawPrompt = true;
              player.Shot("ribs-prompt");
            }
            return InStage(player, "Play/Ribs Hint/Next") != nullptr;
          },
          kLoopSeconds + 6 * kNoteSeconds, "the hint to come while nobody taps"))
    return;
  if (!sawShine) return player.Fail("no rib shone while the lullaby played");
  if (!sawPrompt) return player.Fail("no fingertip showed beside a shining rib while nobody tapped");
  if (EveRibs(player) != 0) return player.Fail("a rib came to Eve though nothing was tapped");
  if (!ReadNarration(player, "Play/Ribs Hint", 1, "ribs-hint")) return;

  // A touch on the grass makes the robin hop.
  Object* robin = InStage(player, "Robin");
  if (!robin) return player.Fail("the robin is not there");
  const float robinRests = robin->transform().position().y;
  player.Tap(player.ToScreen({5.5f, -4.4f, 0}));
  bool hopped = false;
  player.Within(
      [&] {
        hopped = hopped || robin->transform().position().y > robinRests + 0.1f;
        return false;
      },
      0.3);
  if (!hopped) return player.Fail("the robin did not hop at a touch on the grass");

  // Playing: each rib that turns blue is tapped, once a shine.
  std::array<bool, kRibs> wasShining{};
  int taps = 0;
  bool pictured = false;
  const double playFor = 3 * kLoopSeconds;
  const double started = player.Elapsed();
  while (StoryState(player) == "Play" && !player.Failed()) {
    if (player.Elapsed() - started > playFor)
      return player.Fail(fmt::format("still playing after {} taps on shining ribs and {} of Eve's ribs", taps,
                                     EveRibs(player)));
    int k = -1;
    if (!player.Within(
            [&] { return (k = NewlyShining(player, wasShining)) >= 0 || StoryState(player) != "Play"; },
            kLoopSeconds))
      continue;
    if (k < 0) break;
    Object* rib = InStage(player, RibPath(k));
    if (!rib) return player.Fail("rib " + std::to_string(k) + " went away");
    player.TapObject(*rib);
    ++taps;
    if (!pictured && EveRibs(player) == 4) {
      // The rib just caught is on its way across.
      pictured = true;
      player.Wait(0.7);
      player.Shot("ribs-flying");
    }
  }
  if (player.Failed()) return;
  player.Say(fmt::format("{} taps on shining ribs brought {} of Eve's ribs", taps, EveRibs(player)));
  if (EveRibs(player) != kRibs) return player.Fail("Eve's figure is not full");
  if (!player.WaitFor([&] { return EveDissolved(player) == 0; }, 30, "Eve to appear")) return;
  player.Shot("ribs-eve");
  if (!ReadNarration(player, "Tell", 2, "ribs-told")) return;
  if (!player.WaitFor([&] { return StoryState(player) == "Done"; }, 3, "the story to go on")) return;
  player.Wait(1);
  player.Shot("ribs-end");
  player.Say(fmt::format("Eve was made in {} taps", taps));
}

}  // namespace kavel::dev
