// The word tiles, opened on its own: David and his song are told; the words of the song spin out of true
// and a fingertip of light goes round the first one; a finger on each word goes round its middle, the
// short way back to upright, until every word stands; the tiles settle, the lyre plays, the line is read
// and the words go. The walk looks at the board before it acts, so it finishes from wherever it finds
// the scene (a reader halfway through a panel, words half turned).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

constexpr const char* kTiles[] = {"The", "Lord", "Is", "My", "Shepherd"};
constexpr const char* kPanels[] = {"Intro", "Puzzle Help/Line", "Song"};
/// Degrees off upright that the puzzle counts as upright (its stage data says 8); the walk aims well inside.
constexpr float kUpright = 8;

/// A tile's turn from upright, -180..180 degrees.
float Off(const Object& tile) {
  float z = std::fmod(tile.transform().localEulerAngles().z, 360.f);
  if (z < 0) z += 360;
  return z >= 180 ? z - 360 : z;
}

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

/// The first narration panel that shows its arrow, or empty.
std::string OpenPanel(Player& player) {
  for (const char* panel : kPanels)
    if (walk::Shown(walk::InStage(player, std::string(panel) + "/Next"))) return panel;
  return {};
}

/// Reads the open panel to its end, a line at a time.
bool ReadOpenPanel(Player& player, const std::string& panel, const std::string& shot) {
  for (int line = 0; line < 8; ++line) {
    Object* next = walk::InStage(player, panel + "/Next");
    if (!walk::Shown(next)) return true;
    player.Wait(1.2);
    if (line == 0 && !shot.empty()) player.Shot(shot);
    if (!(next = walk::InStage(player, panel + "/Next"))) return true;
    player.TapObject(*next);
    player.Wait(0.4);
  }
  return player.WaitFor([&] { return !walk::Shown(walk::InStage(player, panel + "/Next")); }, 2,
                        "the narration \"" + panel + "\" to close");
}

/// Waits until no word turns by itself any more (the spin that scrambles them is over).
bool Settled(Player& player) {
  auto angles = [&] {
    std::vector<float> out;
    for (const char* name : kTiles)
      if (Object* t = walk::InStage(player, std::string("Words/") + name)) out.push_back(Off(*t));
    return out;
  };
  std::vector<float> before = angles();
  for (int i = 0; i < 24; ++i) {
    player.Wait(0.25);
    std::vector<float> now = angles();
    if (now == before) return true;
    before = now;
  }
  player.Fail("the words never stop spinning");
  return false;
}

/// One finger goes down on the tile 0.6 units from its middle and goes round it by `degrees`
/// (counter-clockwise when positive), a few degrees a frame, then lifts.
void TurnBy(Player& player, const Object& tile, float degrees) {
  glm::vec3 centre = tile.transform().position();
  glm::vec2 hub = player.ToScreen(centre);
  float reach = player.ToScreen(centre + glm::vec3(0.6f, 0, 0)).x - hub.x;
  int steps = std::max(10, int(std::abs(degrees) / 4));
  float start = 0.9f;  // radians: up and to the right of the middle
  auto point = [&](int i) {
    float a = start + glm::radians(degrees) * float(i) / float(steps);
    return hub + reach * glm::vec2(std::cos(a), std::sin(a));
  };
  player.Press(point(0));
  player.Frames(1);
  for (int i = 1; i <= steps; ++i) player.MoveTo(point(i));
  player.Frames(1);
  player.Release();
  player.Frames(2);
}

}  // namespace

KAVEL_WALK_FROM("word-tiles", word_tiles, "word-tiles") {
  using namespace walk;
  if (!EnterStage(player, "", "word-tiles-start")) return;
  if (StageName(player) != "Word Tiles")
    return player.Fail("the word tiles scene shows " + StageName(player));

  // Found already sung to its end (after other hands played it), there is nothing left to do.
  const bool sungBefore = StoryState(player) == "Done";
  bool sawScramble = false, sawSolved = false, sawSong = sungBefore;
  int turns = 0;
  bool done = sungBefore;
  for (int round = 0; round < 60 && !player.Failed() && !done; ++round) {
    // In the story, the next stage may come in as soon as the song is sung.
    if (StageName(player) != "Word Tiles") {
      done = sawSong;
      break;
    }
    const std::string state = StoryState(player);
    if ((done = state == "Done")) break;
    if (std::string panel = OpenPanel(player); !panel.empty()) {
      if (panel == "Song") sawSong = true;
      if (!ReadOpenPanel(player, panel,
                         panel == "Intro"  ? "word-tiles-intro"
                         : panel == "Song" ? "word-tiles-song"
                                           : ""))
        return;
      continue;
    }
    if (InStage(player, "Words") && state == "Puzzle") {
      if (!Settled(player)) return;
      // Right after the spin (no word turned yet, the fingertip still going round the first), every word
      // is well out of true.
      if (!sawScramble && InStage(player, "Puzzle Help/Prompt")) {
        sawScramble = true;
        player.Shot("word-tiles-scrambled");
        for (const char* name : kTiles)
          if (std::abs(Off(*InStage(player, std::string("Words/") + name))) < 10 - 0.01f)
            return player.Fail(std::string("the word \"") + name + "\" was left nearly upright by the spin");
      }
      // The words, one after another, each the short way back to upright.
      for (const char* name : kTiles) {
        Object* tile = InStage(player, std::string("Words/") + name);
        if (!tile || std::abs(Off(*tile)) <= kUpright / 2) continue;
        float before = Off(*tile);
        TurnBy(player, *tile, -before);
        ++turns;
        if (turns == 1 && InStage(player, "Puzzle Help/Prompt"))
          return player.Fail("the fingertip still goes round after a word was turned");
        if (turns == 2) player.Shot("word-tiles-turning");
        if (InStage(player, std::string("Words/") + name) && std::abs(Off(*tile) - before) < 1)
          return player.Fail(std::string("the word \"") + name + "\" did not turn under the finger");
        if (!InStage(player, "Words")) break;
      }
      continue;
    }
    if (state == "Solved" || (state == "Song" && !sawSolved)) {
      if (!sawSolved && InStage(player, "Words")) {
        sawSolved = true;
        player.Wait(0.5);
        for (const char* name : kTiles)
          if (std::abs(Off(*InStage(player, std::string("Words/") + name))) > 0.5f)
            return player.Fail(std::string("the word \"") + name + "\" did not settle upright");
        player.Shot("word-tiles-solved");
      }
    }
    player.Wait(0.3);
  }
  if (player.Failed()) return;
  if (!done) return player.Fail("the song was not sung to its end: " + StoryState(player));
  if (!sawSong) return player.Fail("the line of the song was never read");
  // In the story the chapter goes on from here.
  player.Wait(1.5);
  if (StageName(player) != "Word Tiles") return player.Say("the song is sung, and the story goes on");
  if (!player.WaitFor([&] { return !InStage(player, "Words"); }, 3, "the words to go once they were read"))
    return;
  player.Wait(0.5);
  player.Shot("word-tiles-end");
  player.Say(
      fmt::format("every word of the song stood upright after {} turns, and the line was read", turns));
}

}  // namespace kavel::dev
