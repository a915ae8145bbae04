// The planting garden, opened on its own: the welcome is read, and the walk lingers until it is told again
// what to do. Then each bed in turn is tapped, which walks the robin to it and opens its planting book;
// the seed that belongs there is chosen, carried onto the soil panel (which swells under it) and planted,
// and the sprout handle is pushed up its strip until the plant flashes; the book goes, the plant comes up
// in its bed and a line tells of it. At the sandy bed, Moses' papyrus is tried first: it stays on its
// card, a line says it wants another soil, and the card's arrow brings the book back. The second bed's
// book is closed once and opened again. Once all three have grown, the story closes.
#include <fmt/format.h>

#include "engine/render/material.h"
#include "engine/states/state_machine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

struct Bed {
  const char* bed;    ///< the bed's object in the stage
  const char* book;   ///< its planting book
  const char* seed;   ///< the row of the seed that belongs in it
  const char* plant;  ///< the plant that comes up in it, below its Grown object
};
constexpr Bed kBeds[] = {
    {"Abraham Bed", "Sand Book", "Tamarisk", "Tamarisk"},
    {"Moses Bed", "Mud Book", "Papyrus", "Papyrus"},
    {"David Pot", "Pot Book", "Olive", "Olive"},
};

std::string Path(const Bed& bed, std::string_view rest) { return fmt::format("{}/{}", bed.book, rest); }

glm::vec2 Centre(const Object& element) {
  return element.GetComponent<ui::RectTransform>()->WorldRect().center();
}

// How much of the plant on a book's soil panel shows, 0..1.
float RevealOf(Player& player, const Bed& bed) {
  Object* plant = walk::InStage(player, Path(bed, "Canvas/Book/Soil/Plant"));
  auto* image = plant ? plant->GetComponent<ui::Image>() : nullptr;
  return image && image->material ? image->material->GetFloat("_Reveal") : 0.f;
}

// Moves a finger that is down from one point to another in `steps` frames.
void Slide(Player& player, glm::vec2 from, glm::vec2 to, int steps) {
  for (int i = 1; i <= steps; ++i) {
    player.MoveTo(from + (to - from) * (float(i) / steps));
    player.Frames(1);
  }
}

// Presses a seed on its card and carries it onto the book's soil panel. True once the panel has swelled
// under it; the finger is still down.
bool CarrySeed(Player& player, const Bed& bed, Object& seed) {
  Object* soil = walk::InStage(player, Path(bed, "Canvas/Book/Soil"));
  if (!walk::Shown(soil)) {
    player.Fail(fmt::format("the soil panel of {} does not show with the card", bed.book));
    return false;
  }
  glm::vec2 from = Centre(seed), to = Centre(*soil) + glm::vec2(0, -40);
  player.Press(from);
  player.Frames(1);
  Slide(player, from, to, 24);
  player.Frames(8);
  if (soil->transform().localScale().x <= 1.01f) {
    player.Fail(fmt::format("the soil panel of {} did not swell under the seed", bed.book));
    return false;
  }
  return true;
}

// Taps a row of the open book and waits for its seed's card; the seed on it, or null after failing.
Object* ChooseSeed(Player& player, const Bed& bed, const char* seedRow) {
  std::string row = Path(bed, fmt::format("Canvas/Book/Pages/Left Page/{}", seedRow));
  if (!walk::Press(player, row, fmt::format("the {} in the book of {}", seedRow, bed.bed))) return nullptr;
  std::string card = Path(bed, fmt::format("Canvas/{} Card (copy)", seedRow));
  if (!player.WaitFor([&] { return walk::Shown(walk::InStage(player, card)); }, 2,
                      fmt::format("the {}'s card to come out", seedRow)))
    return nullptr;
  player.Wait(1.1);  // faded in
  Object* seed = walk::InStage(player, card + "/Seed");
  if (walk::Shown(seed)) return seed;
  player.Fail(fmt::format("the {}'s card has no seed", seedRow));
  return nullptr;
}

// At the sandy bed: Moses' papyrus does not take, a line says so, and the card's arrow goes back.
bool TryTheWrongSeed(Player& player, const Bed& bed) {
  Object* seed = ChooseSeed(player, bed, "Papyrus");
  if (!seed) return false;
  Ref<Object> seedRef(seed);
  glm::vec2 home = Centre(*seed);
  if (!CarrySeed(player, bed, *seed)) return false;
  player.Release();
  if (!walk::ReadNarration(player, Path(bed, "Wrong Soil"), 1, "planting-book-wrong-soil")) return false;
  if (!seedRef || glm::distance(Centre(*seedRef), home) > 4)
    return player.Fail("the papyrus seed did not go back to its card"), false;
  if (!walk::Press(player, Path(bed, "Canvas/Papyrus Card (copy)/Back"), "the papyrus card's arrow"))
    return false;
  return player.WaitFor(
      [&] {
        Object* row = walk::InStage(player, Path(bed, "Canvas/Book/Pages/Left Page/Tamarisk"));
        return !walk::InStage(player, Path(bed, "Canvas/Papyrus Card (copy)")) && walk::Shown(row);
      },
      3, "the book to open again on the papyrus card's arrow");
}

// Taps a bed, which walks the robin to it and opens its book.
bool OpenBook(Player& player, const Bed& bed) {
  Object* tap = walk::InStage(player, fmt::format("{}/Waiting/Tap", bed.bed));
  if (!tap) return player.Fail(fmt::format("{} does not wait for a tap", bed.bed)), false;
  player.TapObject(*tap);
  if (!player.WaitFor([&] { return walk::Shown(walk::InStage(player, Path(bed, "Canvas/Book"))); },
                      walk::kWalkSeconds, fmt::format("the robin to go to {} and its book to open", bed.bed)))
    return false;
  player.Wait(1.1);
  return true;
}

bool Plant(Player& player, size_t index) {
  const Bed& bed = kBeds[index];
  const bool first = index == 0, last = index + 1 == std::size(kBeds);
  if (!OpenBook(player, bed)) return false;
  // At the second bed the book is closed once and opened again: the story goes back to choosing a bed.
  if (index == 1) {
    if (!walk::Press(player, Path(bed, "Canvas/Book/Close"), "the book's close button")) return false;
    if (!player.WaitFor([&] { return !walk::InStage(player, Path(bed, "Canvas/Book")); }, 3,
                        "the book to close"))
      return false;
    Object* story = walk::InStage(player, "Story");
    if (!story || story->GetComponent<StateMachine>()->CurrentState() != "Choose2")
      return player.Fail("closing the book did not go back to choosing a bed"), false;
    if (!OpenBook(player, bed)) return false;
  }
  // The seeds planted already are marked so in this book, and cannot be chosen again.
  for (size_t earlier = 0; earlier < index; ++earlier) {
    std::string rows = Path(bed, fmt::format("Canvas/Book/Pages/Left Page/{}", kBeds[earlier].seed));
    if (walk::Shown(walk::InStage(player, rows)) || !walk::Shown(walk::InStage(player, rows + " Planted")))
      return player.Fail(
                 fmt::format("the book of {} does not show the {} planted", bed.bed, kBeds[earlier].seed)),
             false;
  }
  if (last) player.Shot("planting-book-open-again");
  if (first) {
    player.Shot("planting-book-open");
    if (!TryTheWrongSeed(player, bed)) return false;
  }

  Object* seed = ChooseSeed(player, bed, bed.seed);
  if (!seed) return false;
  Ref<Object> seedRef(seed);
  if (!CarrySeed(player, bed, *seed)) return false;
  if (first) player.Shot("planting-book-seed-carried");
  player.Release();
  if (!player.WaitFor([&] { return !seedRef; }, 1, fmt::format("the {} seed to be planted", bed.seed)))
    return false;
  player.Wait(0.8);

  // The handle pushed half way: the plant shows that far. Then on to the top.
  Object* handle = walk::InStage(player, Path(bed, "Canvas/Book/Soil/Strip/Handle"));
  Object* strip = walk::InStage(player, Path(bed, "Canvas/Book/Soil/Strip"));
  if (!walk::Shown(handle) || !strip) return player.Fail("no sprout handle"), false;
  float height = strip->GetComponent<ui::RectTransform>()->WorldRect().size().y;
  glm::vec2 grip = Centre(*handle);
  player.Press(grip);
  player.Frames(1);
  Slide(player, grip, grip + glm::vec2(0, height * 0.5f), 20);
  player.Frames(2);
  float half = RevealOf(player, bed);
  if (half < 0.4f || half > 0.6f)
    return player.Fail(fmt::format("the {} shows {} grown at half the strip", bed.plant, half)), false;
  if (index == 1) player.Shot("planting-book-half-grown");
  Slide(player, grip + glm::vec2(0, height * 0.5f), grip + glm::vec2(0, height * 1.05f), 16);
  player.Frames(8);
  if (first) player.Shot("planting-book-flash");
  player.Release();

  // The book goes, the plant comes up in its bed, and a line tells of it.
  if (!player.WaitFor([&] { return !walk::InStage(player, Path(bed, "Canvas/Book")); }, 4,
                      fmt::format("the book of {} to be put away", bed.bed)))
    return false;
  std::string plant = fmt::format("{}/Grown/{}", bed.bed, bed.plant);
  if (!walk::InStage(player, plant)) return player.Fail(fmt::format("no {} came up", bed.plant)), false;
  if (!walk::ReadNarration(player, fmt::format("{}/Grown/Told", bed.bed), 1,
                           last ? "planting-book-all-grown" : ""))
    return false;
  if (walk::InStage(player, fmt::format("{}/Waiting", bed.bed)))
    return player.Fail(fmt::format("{} still waits for a seed once planted", bed.bed)), false;
  return true;
}

}  // namespace

KAVEL_WALK_FROM("planting-book", planting_book, "planting-book") {
  using namespace walk;
  if (!EnterStage(player, "", "planting-book-start")) return;
  if (StageName(player) != "Planting Book")
    return player.Fail("the planting-book scene shows " + StageName(player));
  if (!ReadNarration(player, "Welcome", 2, "planting-book-welcome")) return;
  // A child who lingers is told again what to do, fifteen seconds on.
  player.Wait(8);
  if (!ReadNarration(player, "Choosing/Hint", 1, "planting-book-hint")) return;

  for (size_t i = 0; i < std::size(kBeds); ++i)
    if (!Plant(player, i)) return;

  if (!ReadNarration(player, "Ending", 2, "planting-book-ending")) return;
  Object* story = InStage(player, "Story");
  auto* machine = story ? story->GetComponent<StateMachine>() : nullptr;
  if (!machine || machine->CurrentState() != "End")
    return player.Fail("the story did not reach its end after all three had grown");
  player.Say("three seeds went each into its own soil, grew, and the story closed");
}

}  // namespace kavel::dev
