// The flood, opened on its own: the rain begins lightly and grows to a downpour while the water rises round
// the ark and the story is read, and runs off the roof into the sea; the walk lingers until it is told
// again to tap the clouds; a tap on them, and the rain falls away, the sky clears and the water goes down
// until the mountain tops show; a tap on the dove on the roof walks the robin beneath it, and the dove
// flies away over the water, beating its wing, and comes back with an olive leaf; the water goes on down
// and the rainbow re-forms in the sky.
#include "kavel-dev/walks/common.h"

#include <cmath>
#include <limits>

#include "behaviours/materials/cycle_sprites.h"
#include "behaviours/materials/dissolve_effect.h"
#include "engine/particles/rain.h"
#include "engine/particles/water.h"

namespace kavel::dev {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The height of a layer of the sea (its water's level), in world units; NaN when it is not there.
float WaterLevel(Player& player, std::string_view layer) {
  Object* sea = walk::InStage(player, std::string("Sea/") + std::string(layer));
  return sea ? sea->transform().position().y : kNaN;
}

// How hard it rains, 0 (dry) to 1 (a downpour); NaN when the rain is not there.
float RainIntensity(Player& player) {
  Object* rain = walk::InStage(player, "Rain");
  auto* effect = rain ? rain->GetComponent<RainEffect>() : nullptr;
  return effect ? effect->intensity : kNaN;
}

// The drops that ran off the roof and that the sea took in, both eaves together.
int RunoffCaught(Player& player) {
  int caught = 0;
  for (const char* eave : {"Ark/Runoff West", "Ark/Runoff East"}) {
    Object* runoff = walk::InStage(player, eave);
    if (auto* water = runoff ? runoff->GetComponent<WaterEffect2D>() : nullptr)
      caught += water->caughtCount();
  }
  return caught;
}

// How much of the rainbow is dissolved away, 0 (whole) to 1 (not there); NaN when it is missing.
float RainbowDissolved(Player& player) {
  Object* bow = walk::InStage(player, "Weather/Rainbow");
  auto* dissolve = bow ? bow->GetComponent<DissolveEffect>() : nullptr;
  return dissolve ? dissolve->dissolveAmount : kNaN;
}

// The dove's wing: which pose shows (0 folded, 1 raised) and how far it has blended to the next.
CycleSprites* Wing(Player& player) {
  Object* wing = walk::InStage(player, "Dove/Figure/Wing");
  return wing ? wing->GetComponent<CycleSprites>() : nullptr;
}

}  // namespace

KAVEL_WALK_FROM("flood", flood, "flood") {
  using namespace walk;
  if (!EnterStage(player, "", "flood-start")) return;
  if (StageName(player) != "Flood") return player.Fail("the flood scene shows " + StageName(player));
  // The rain begins lightly, and the rainbow is not in the sky yet.
  const float first = RainIntensity(player);
  if (!(first > 0 && first < 0.6f)) return player.Fail("the rain does not begin lightly");
  if (!(RainbowDissolved(player) > 0.99f)) return player.Fail("the rainbow shows in the storm");
  if (!ReadNarration(player, "Rain Story", 3, "flood-rain")) return;

  // The water rises up to the ark's water line, and the rain grows to a downpour.
  if (!player.WaitFor([&] { return WaterLevel(player, "Near") > -3.8f; }, 20,
                      "the water to rise round the ark"))
    return;
  if (!player.WaitFor([&] { return RainIntensity(player) > 0.99f; }, 10, "the rain to grow to a downpour"))
    return;
  player.Shot("flood-risen");

  // A reader who lingers is told again what to do; meanwhile the rain runs off the roof into the sea.
  if (!ReadNarration(player, "Clouds Waiting/Hint", 1, "flood-hint")) return;
  if (RunoffCaught(player) == 0) return player.Fail("no rain ran off the roof into the sea");

  // A tap on the dark clouds: the robin hops to the middle of the deck, and the rain falls away.
  Object* clouds = InStage(player, "Clouds Waiting/Clouds");
  if (!clouds) return player.Fail("the clouds cannot be tapped once the story has been read");
  player.TapObject(*clouds);
  if (!player.WaitFor([&] { return RainIntensity(player) < 0.6f; }, 6,
                      "the rain to ease when the wind comes"))
    return;
  if (!player.WaitFor([&] { return RainIntensity(player) == 0; }, 8, "the rain to stop")) return;
  if (!ReadNarration(player, "Wind Story", 3, "flood-wind")) return;
  if (!player.WaitFor([&] { return WaterLevel(player, "Far") < -1.6f; }, 20, "the mountain tops to show"))
    return;
  player.Shot("flood-mountains");

  // A tap on the dove: the robin hops beneath it, and it flies away over the water beating its wing,
  // which blends from folded to raised and back.
  Object* dove = InStage(player, "Dove/Ready");
  if (!dove) return player.Fail("the dove does not wait to be tapped");
  const glm::vec3 perch = dove->transform().position();
  player.Tap(player.ToScreen(perch + glm::vec3(0, 0.3f, 0)));
  if (!player.WaitFor([&] { return !InStage(player, "Dove/Ready"); }, kWalkSeconds,
                      "the robin to hop beneath the dove, and Noah to send it out"))
    return;
  if (glm::distance(RobinAt(player), glm::vec2(perch) + glm::vec2(0, -2.72f)) > 0.3f)
    return player.Fail("the robin did not hop beneath the dove");
  player.Wait(1);
  if (!player.WaitFor(
          [&] {
            CycleSprites* w = Wing(player);
            return w && w->currentSprite == 1 && w->currentValue < 0.4f;
          },
          2, "the dove to raise its wing as it flies"))
    return;
  player.Shot("flood-dove-flies");
  if (!ReadNarration(player, "Dove Away Story", 1)) return;

  // It comes back with an olive leaf, and folds its wing on the roof.
  if (!ReadNarration(player, "Dove Back Story", 2, "flood-dove-back")) return;
  if (!InStage(player, "Dove/Figure/Leaf")) return player.Fail("the dove came back without its olive leaf");
  if (CycleSprites* w = Wing(player); !w || w->currentSprite != 0 || w->preventNextCycle)
    return player.Fail("the dove sits on the roof with its wing raised");

  // The ark rests on its hill, and the rainbow re-forms out of the sky.
  if (!player.WaitFor([&] { return RainbowDissolved(player) < 0.6f; }, 4, "the rainbow to begin to form"))
    return;
  player.Shot("flood-rainbow-forming");
  if (!ReadNarration(player, "Promise Story", 3, "flood-promise")) return;
  if (!player.WaitFor([&] { return RainbowDissolved(player) == 0 && WaterLevel(player, "Near") < -5.5f; }, 15,
                      "the rainbow to show whole and the water to go down"))
    return;
  player.Shot("flood-rainbow");
}

}  // namespace kavel::dev
