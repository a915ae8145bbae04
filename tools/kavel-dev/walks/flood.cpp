// The flood, opened on its own: the rain falls and the water rises round the ark while the story is
// read; the walk lingers until it is told again to tap the clouds; a tap on them, and the rain stops, the
// sky clears and the water goes down until the mountain tops show; a tap on the dove on the roof walks the
// robin beneath it, and the dove flies away over the water and comes back with an olive leaf; the water
// goes on down and the rainbow comes into the sky.
#include "kavel-dev/walks/common.h"

#include <limits>

#include "engine/render/sprite_renderer.h"

namespace kavel::dev {
namespace {

// The height of a layer of the sea (its water's level), in world units; NaN when it is not there.
float WaterLevel(Player& player, std::string_view layer) {
  Object* sea = walk::InStage(player, std::string("Sea/") + std::string(layer));
  return sea ? sea->transform().position().y : std::numeric_limits<float>::quiet_NaN();
}

// How much of the rainbow shows, 0..1.
float RainbowShows(Player& player) {
  Object* bow = walk::InStage(player, "Weather/Rainbow");
  auto* sprite = bow ? bow->GetComponent<SpriteRenderer>() : nullptr;
  return sprite ? sprite->color.w : 0;
}

}  // namespace

KAVEL_WALK_FROM("flood", flood, "flood") {
  using namespace walk;
  if (!EnterStage(player, "", "flood-start")) return;
  if (StageName(player) != "Flood") return player.Fail("the flood scene shows " + StageName(player));
  if (!ReadNarration(player, "Rain Story", 3, "flood-rain")) return;

  // The water rises up to the ark's water line.
  if (!player.WaitFor([&] { return WaterLevel(player, "Near") > -3.8f; }, 20,
                      "the water to rise round the ark"))
    return;
  player.Shot("flood-risen");

  // A reader who lingers is told again what to do.
  if (!ReadNarration(player, "Clouds Waiting/Hint", 1, "flood-hint")) return;

  // A tap on the dark clouds: the robin hops to the middle of the deck, and the rain stops.
  Object* clouds = InStage(player, "Clouds Waiting/Clouds");
  if (!clouds) return player.Fail("the clouds cannot be tapped once the story has been read");
  player.TapObject(*clouds);
  if (!ReadNarration(player, "Wind Story", 3, "flood-wind")) return;
  if (!player.WaitFor([&] { return WaterLevel(player, "Far") < -1.6f; }, 20, "the mountain tops to show"))
    return;
  player.Shot("flood-mountains");

  // A tap on the dove: the robin hops beneath it, and it flies away over the water.
  Object* dove = InStage(player, "Dove/Ready");
  if (!dove) return player.Fail("the dove does not wait to be tapped");
  const glm::vec3 perch = dove->transform().position();
  player.Tap(player.ToScreen(perch + glm::vec3(0, 0.3f, 0)));
  if (!player.WaitFor([&] { return !InStage(player, "Dove/Ready"); }, kWalkSeconds,
                      "the robin to hop beneath the dove, and Noah to send it out"))
    return;
  if (glm::distance(RobinAt(player), glm::vec2(perch) + glm::vec2(0, -2.72f)) > 0.3f)
    return player.Fail("the robin did not hop beneath the dove");
  player.Wait(1.5);
  player.Shot("flood-dove-flies");
  if (!ReadNarration(player, "Dove Away Story", 1)) return;

  // It comes back with an olive leaf.
  if (!ReadNarration(player, "Dove Back Story", 2, "flood-dove-back")) return;
  if (!InStage(player, "Dove/Figure/Leaf")) return player.Fail("the dove came back without its olive leaf");

  // The ark rests on its hill, and the rainbow comes into the sky.
  if (!ReadNarration(player, "Promise Story", 3, "flood-promise")) return;
  if (!player.WaitFor([&] { return RainbowShows(player) > 0.85f && WaterLevel(player, "Near") < -5.5f; }, 15,
                      "the rainbow to show and the water to go down"))
    return;
  player.Shot("flood-rainbow");
}

}  // namespace kavel::dev
