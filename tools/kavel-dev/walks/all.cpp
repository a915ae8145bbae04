// The whole book from an empty data folder, by touch: Begin on the title, and then every stage as it comes
// in is played by the walk of its scene, chapter after chapter, until the credits bring the book back to
// the table.
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// The walk that plays each stage of the story, by the stage's name, and the stage it ends on when it plays
// on through more than one.
struct StageWalk {
  std::string_view stage, walk, endsOn = {};
};
constexpr StageWalk kStageWalks[] = {
    {"Intro", "intro"},  // every chapter's
    {"First Light", "first-light"},
    {"Meadow", "garden-on", "Orchard"},
    {"Name Otters", "name-otters"},
    {"Name Fish", "name-fish"},
    {"Ribs", "ribs"},
    {"Serpent Orchard", "orchard"},
    {"Tree of Testing", "tree-of-testing"},
    {"Falling", "falling"},
    {"Furrows", "furrows"},
    {"Boatyard", "boatyard"},
    {"Pairs", "pairs"},
    {"Flood", "flood"},
    {"Desert Road", "desert-road"},
    {"Well", "well"},
    {"Star Ring", "star-ring"},
    {"Constellation", "constellation"},
    {"Promises", "promises"},
    {"Reeds", "reeds"},
    {"Nile", "river"},
    {"Serpents", "serpents"},
    {"Sea", "sea"},
    {"Sheep Pen", "sheep-pen"},
    {"Strings", "strings"},
    {"Word Tiles", "word-tiles"},
    {"Psalm", "psalm"},
    {"Goliath", "goliath"},
    {"Planting Book", "planting-book"},
    {"Shore", "shore"},
    {"Soils", "soils"},
    {"Upper Room", "upper-room"},
    {"Wine", "wine"},
    {"Vine", "vine"},
    {"Olive Press", "olive-press"},
    {"Prayer", "prayer"},
    {"Tomb", "tomb"},
    {"Ascent", "ascent"},
    {"Credits", "credits"},
};

const StageWalk* WalkOf(std::string_view stage) {
  for (const StageWalk& s : kStageWalks)
    if (s.stage == stage) return &s;
  return nullptr;
}

// How far the story is played: through the credits back to the title, or to the end of the chapter being
// played (the next chapter's intro coming in, or the credits ending).
enum class Until { Credits, ChapterEnd };

// Plays every stage as it comes in, with the walk of its scene, until the story has gone as far as asked.
void PlayOn(Player& player, Until until) {
  using namespace walk;
  std::string last = "Title";
  for (size_t played = 0; played < std::size(kStageWalks) * 2; ++played) {
    // The next stage: one that is not the stage just played (the title again, after the credits).
    if (!player.WaitFor([&] { return !StageName(player).empty() && StageName(player) != last; }, 60,
                        fmt::format("the stage after \"{}\"", last)))
      return;
    std::string stage = StageName(player);
    if (stage == "Title") {
      if (last != "Credits") return player.Fail("the title came back after " + last + ", not the credits");
      player.Say("the book is back on the table after the credits");
      return;
    }
    if (until == Until::ChapterEnd && stage == "Intro" && played > 0) {
      player.Say(
          fmt::format("{:.0f} s: the chapter is over and the next one's intro begins", player.Elapsed()));
      return;
    }
    const StageWalk* walk = WalkOf(stage);
    if (!walk) return player.Fail("no walk plays the stage \"" + stage + "\"");
    player.Say(fmt::format("{:.0f} s: {} ({})", player.Elapsed(), stage, walk->walk));
    RunWalk(std::string(walk->walk), player);
    if (player.Failed()) return;
    last = walk->endsOn.empty() ? stage : std::string(walk->endsOn);
  }
  player.Fail("the story went on past every stage without reaching the credits");
}

}  // namespace

KAVEL_WALK("all", all) {
  using namespace walk;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Canvas/Book/Cover/Begin")); }, kWalkSeconds,
                      "the title"))
    return;
  if (!BeginAfresh(player)) return;
  PlayOn(player, Until::Credits);
}

// The story resumed from what the data folder saved (--data-dir), and played on to the credits.
KAVEL_WALK("finish", finish) {
  using namespace walk;
  if (!Press(player, "Canvas/Book/Cover/Resume", "the title's Resume button")) return;
  PlayOn(player, Until::Credits);
}

// Each chapter from its start (its packed state) to its end, as the story plays it.
[[maybe_unused]] static const bool kChapterWalks = [] {
  for (const char* chapter : {"garden", "eve", "testing", "plot", "ark", "stars", "staff", "david",
                              "planting", "sower", "supper", "gethsemane", "life"}) {
    AddWalkFromState(
        fmt::format("chapter-{}", chapter), [](Player& player) { RunWalk("play-on", player); },
        fmt::format("chapter-{}", chapter));
  }
  return true;
}();

// The story resumed from what the data folder saved (--data-dir), and played to the end of its chapter.
KAVEL_WALK("play-on", play_on) {
  using namespace walk;
  if (!Press(player, "Canvas/Book/Cover/Resume", "the title's Resume button")) return;
  PlayOn(player, Until::ChapterEnd);
}

}  // namespace kavel::dev
