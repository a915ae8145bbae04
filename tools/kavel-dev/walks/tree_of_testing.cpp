// The tree of testing, opened on its own, played to each of its two ends. The welcome is read and the tree
// tapped: the robin hops to the clearing before it, the serpent curls round to Eve, and the whispering is
// read. Then phrases circle the crown.
//
//   tree-of-testing       a reader who taps every true phrase as soon as it can be read: each wriggles
//                         away with a chime and holds Eve back, until after eight picks the temptation is
//                         complete; Eve takes the fruit all the same, and the story of that end is read.
//   tree-of-testing-fell  a reader who lingers is told, once the temptation waits, to tap a true phrase;
//                         then takes one of the serpent's lies instead: it is drawn in, Adam steps nearer
//                         the tree, Eve's reach hurries on to the fruit, and the story of that end is read.
//
// Both end with the bars closing on the way to the fall.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "journal/words/swirling_word.h"
#include "kavel-dev/walks/common.h"
#include "minigames/tree_of_testing/tree_of_testing_lies.h"
#include "minigames/tree_of_testing/tree_of_testing_sequence.h"

namespace kavel::dev {
namespace {

/// Seconds a reader takes from seeing a word to touching it.
constexpr double kReaction = 0.4;

TreeOfTestingLies* Game(Player& player) {
  Object* words = walk::InStage(player, "Tree Words");
  return words ? words->GetComponent<TreeOfTestingLies>() : nullptr;
}

TreeOfTestingSequence* Temptation(Player& player) {
  Object* o = walk::InStage(player, "Temptation");
  return o ? o->GetComponent<TreeOfTestingSequence>() : nullptr;
}

/// What a reader knows: which of the phrases, as they read, are true.
std::map<std::string, bool> TrueOrNot(const TreeOfTestingLies& game) {
  std::map<std::string, bool> known;
  for (size_t i = 0; i < game.phrases.size() && i < game.isPhraseTrue.size(); ++i)
    known[text::Localize("Dialogue", game.phrases[i])] = game.isPhraseTrue[i];
  return known;
}

/// A word that shows whole on the screen, neither fading in nor out, and has not been taken yet: true
/// ones when `wantTrue`, else lies. Null when none shows.
SwirlingWord* ReadableWord(Player& player, bool wantTrue, const std::vector<ThingId>& taken) {
  TreeOfTestingLies* game = Game(player);
  if (!game) return nullptr;
  const std::map<std::string, bool> known = TrueOrNot(*game);
  const glm::vec2 screen = player.ScreenSize();
  for (Object* child : game->object().Children()) {
    auto* word = child->ActiveInHierarchy() ? child->GetComponent<SwirlingWord>() : nullptr;
    if (!word || word->isSelecting || std::find(taken.begin(), taken.end(), word->Id()) != taken.end())
      continue;
    auto* text = word->GetComponent<text::TextMesh>();
    auto it = known.find(word->Text());
    if (!text || text->color.w < 0.95f || it == known.end() || it->second != wantTrue) continue;
    const glm::vec2 at = player.ToScreen(child->transform().position());
    if (at.x < 0.08f * screen.x || at.x > 0.92f * screen.x || at.y < 0.1f * screen.y ||
        at.y > 0.78f * screen.y)
      continue;
    return word;
  }
  return nullptr;
}

/// Taps a readable word of that kind as soon as one shows, within `seconds`; false (without failing) when
/// none came.
bool TapWord(Player& player, bool wantTrue, std::vector<ThingId>& taken, double seconds, int& picks) {
  SwirlingWord* word = nullptr;
  if (!player.Within([&] { return (word = ReadableWord(player, wantTrue, taken)) != nullptr; }, seconds))
    return false;
  player.Wait(kReaction);
  // The test may have ended while the reader reached out (the picks made complete it two seconds on).
  if (walk::InStage(player, "Tempted Story") || walk::InStage(player, "Fell Story")) return true;
  // It moved on while the reader reached for it: look again where it is now.
  word = ReadableWord(player, wantTrue, taken);
  if (!word) return true;
  Ref<SwirlingWord> ref(word);
  TreeOfTestingLies* game = Game(player);
  const int before = game ? game->temptationAmount : 0;
  const float radius = word->radius;
  player.Say(fmt::format("tapping \"{}\"", word->Text()));
  player.Tap(player.ToScreen(word->object().transform().position()));
  taken.push_back(ref.Id());
  game = Game(player);
  if (!game || game->temptationAmount != before + 1) {
    player.Fail(fmt::format("a tap on \"{}\" did not pick it", ref ? ref->Text() : "the word"));
    return false;
  }
  ++picks;
  // A truth wriggles away, swinging out; a lie is drawn in.
  if (wantTrue) {
    player.Frames(6);
    if (ref && ref->radius <= radius) player.Fail("a true word tapped did not wriggle away");
  } else if (ref && !ref->isSelecting) {
    player.Fail("a lie tapped was not drawn in");
  }
  return !player.Failed();
}

/// From the title of the scene to the words circling the tree.
bool ToTheTest(Player& player, const std::string& name) {
  using namespace walk;
  if (!EnterStage(player, "", name + "-start")) return false;
  if (StageName(player) != "Tree of Testing") {
    player.Fail("the tree of testing scene shows " + StageName(player));
    return false;
  }
  if (!ReadNarration(player, "Welcome", 2, name + "-welcome")) return false;
  // A tap on the crown of the glowing tree walks the robin to the clearing before it.
  Object* tree = InStage(player, "The Tree");
  if (!tree || !InStage(player, "Tree Waiting/Glow")) {
    player.Fail("the tree does not glow to be tapped after the welcome");
    return false;
  }
  player.Tap(player.ToScreen(tree->transform().position() + glm::vec3(0, 4, 0)));
  if (!ReadNarration(player, "Begin Story", 2, name + "-whisper")) return false;
  if (glm::distance(RobinAt(player), PathPoint(player, "Tree Path", -1)) > 0.3f) {
    player.Fail("the robin did not hop to the clearing before the tree");
    return false;
  }
  if (!player.WaitFor([&] { return Game(player) && Temptation(player) && !InStage(player, "Eve Waiting"); },
                      2, "the words to circle the tree and the temptation to begin"))
    return false;
  return true;
}

/// The end of either way: its own story is read, Eve has the fruit, and the bars close on the way on.
bool TheEnd(Player& player, const std::string& name, const char* story, const char* other) {
  using namespace walk;
  if (!ReadNarration(player, story, 3, name + "-end")) return false;
  if (InStage(player, other)) {
    player.Fail(fmt::format("both ends were told: {} and {}", story, other));
    return false;
  }
  if (!InStage(player, "Temptation/Eve/Figure/Arm/Held Fruit")) {
    player.Fail("the story went on, but Eve has not taken the fruit");
    return false;
  }
  if (InStage(player, "Tree Words") || InStage(player, "Play")) {
    player.Fail("the words still circle after the end");
    return false;
  }
  if (!player.WaitFor([&] { return !BarsOpen(player); }, 3, "the bars to close on the way on")) return false;
  player.Say("the scene ends and the story goes on");
  return true;
}

}  // namespace

KAVEL_WALK_FROM("tree-of-testing", tree_of_testing, "tree-of-testing") {
  if (!ToTheTest(player, "tree")) return;
  std::vector<ThingId> taken;
  int picks = 0;
  float worst = 0;
  // Every true phrase as soon as it can be read, until the temptation is complete.
  while (!walk::InStage(player, "Tempted Story")) {
    if (walk::InStage(player, "Fell Story"))
      return player.Fail(fmt::format("the temptation reached its end after {} true words", picks));
    if (TreeOfTestingSequence* s = Temptation(player)) worst = std::max(worst, s->progress);
    if (!TapWord(player, true, taken, 1, picks)) {
      if (player.Failed()) return;
      continue;
    }
    if (picks == 1) player.Shot("tree-first-truth");
    if (picks == 5) player.Shot("tree-truths");
    if (picks > TreeOfTestingLies::TEMPTATION_STEPS + 2)
      return player.Fail("the temptation is not complete after ten picks");
  }
  player.Say(fmt::format("the temptation is complete after {} true words; Eve's reach went {:.2f} of the way",
                         picks, worst));
  if (picks < TreeOfTestingLies::TEMPTATION_STEPS)
    return player.Fail("the temptation ended before eight picks");
  if (!TheEnd(player, "tree", "Tempted Story", "Fell Story")) return;
  player.Shot("tree-gone-on");
}

KAVEL_WALK_FROM("tree-of-testing-fell", tree_of_testing_fell, "tree-of-testing") {
  if (!ToTheTest(player, "fell")) return;
  // A reader who lingers: the temptation creeps to a quarter of the way and waits there, and the reader
  // is told what to do.
  if (!walk::ReadNarration(player, "Play/Hint", 1, "fell-hint")) return;
  TreeOfTestingSequence* s = Temptation(player);
  if (TreeOfTestingLies* g = Game(player); g && g->temptationAmount > 0)
    return player.Fail(fmt::format("{} word(s) were picked while the reader lingered", g->temptationAmount));
  if (!s || !s->isHovering || std::abs(s->progress - 0.25f) > 0.11f)
    return player.Fail(
        fmt::format("the temptation does not wait a quarter of the way while nobody picks "
                    "(at {:.2f}, {}hovering)",
                    s ? s->progress : -1.f, s && s->isHovering ? "" : "not "));
  Object* adam = walk::InStage(player, "Adam");
  if (!adam) return player.Fail("Adam is not by the tree");
  const float adamBefore = adam->transform().position().x;

  // One of the serpent's lies: Adam steps nearer the tree, and Eve's reach hurries on to the fruit.
  std::vector<ThingId> taken;
  int picks = 0;
  if (!TapWord(player, false, taken, 12, picks)) {
    if (!player.Failed()) player.Fail("no lie of the serpent came round to be read");
    return;
  }
  player.Shot("fell-lie");
  player.Wait(0.6);
  if (std::abs(adam->transform().position().x - (adamBefore - 0.25f)) > 0.02f)
    return player.Fail("a lie did not draw Adam a step nearer the tree");
  if (!player.WaitFor([&] { return walk::InStage(player, "Fell Story") != nullptr; }, 16,
                      "Eve's reach to come to the fruit"))
    return;
  if (!TheEnd(player, "fell", "Fell Story", "Tempted Story")) return;
  player.Shot("fell-gone-on");
}

}  // namespace kavel::dev
