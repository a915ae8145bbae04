// The garden pool by touch. The welcome is read; a word shows under the card, and the player taps four
// words in turn, so that the fourth pushes the first out of the name, then taps the tick. The chapter
// journal opens on the animals' photographs with the fish's photograph labelled with the name in the
// slots; Close puts it away. The yak's turn is told; the player waits until the hint comes back, reads
// it, takes two words and names the yak. The journal shows the yak's new label, and both names are in the
// flags and in the saved journal. The player then leaves the game as a phone's home button does, which
// puts the journal on disk.
//
// "name-fish-again", run afterwards on the same data folder (--data-dir), names the fish once more and
// finds the yak still labelled with the name of the first run, and the fish with its new one.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/progress/status_monitor.h"
#include "engine/data/prefs.h"
#include "engine/ui/text.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

constexpr const char* kJournal = "Journal Canvas/Chapter Journal/Journal";

std::string TextOf(const Object* o) {
  auto* t = o ? o->GetComponentInChildren<ui::Text>(true) : nullptr;
  return t ? t->text : "";
}

/// The tag of the word that shows in a naming game, or null.
Object* ShownTag(Player& player, const std::string& game) {
  Object* words = walk::InStage(player, game + "/Words");
  if (!words) return nullptr;
  for (Object* w : words->Children()) {
    Object* tag = w->Find("Tag");
    if (w->ActiveInHierarchy() && tag && walk::Shown(tag)) return tag;
  }
  return nullptr;
}

/// The slots' words, left to right (empty ones included).
std::vector<std::string> Slots(Player& player, const std::string& game) {
  std::vector<std::string> out;
  if (Object* row = walk::InStage(player, game + "/Bar/Slots"))
    for (Object* slot : row->Children()) out.push_back(TextOf(slot));
  return out;
}

std::string NameIn(const std::vector<std::string>& slots) {
  std::string name;
  for (const std::string& s : slots)
    if (!s.empty()) name += (name.empty() ? "" : " ") + s;
  return name;
}

/// Waits for a word to show and taps it; the word, or "" after failing.
std::string TakeWord(Player& player, const std::string& game, int taken, const std::string& shot = "") {
  Object* tag = nullptr;
  if (!player.WaitFor([&] { return (tag = ShownTag(player, game)) != nullptr; }, 8,
                      fmt::format("a word to show in {}", game)))
    return "";
  player.Wait(0.6);  // the tag has popped up
  if (!(tag = ShownTag(player, game))) {
    player.Fail("the word went before it could be tapped");
    return "";
  }
  std::string word = TextOf(tag);
  if (!shot.empty()) player.Shot(shot);
  player.TapObject(*tag);
  std::vector<std::string> slots;
  if (!player.WaitFor(
          [&] {
            slots = Slots(player, game);
            size_t at = std::min<size_t>(taken, slots.size() - 1);
            return !slots.empty() && slots[at] == word;
          },
          1, fmt::format("\"{}\" to go into slot {} of {}", word, taken + 1, game)))
    return "";
  return word;
}

/// The photograph of `key` on the journal's pages, or null.
Object* Photo(Player& player, const std::string& key) {
  Object* book = walk::InStage(player, fmt::format("{}/Book", kJournal));
  Object* found = nullptr;
  if (book)
    book->ForEachInTree([&](Object& o) {
      if (!found && o.Name() == key && o.Find("Print/Label")) found = &o;
    });
  return found;
}

/// Taps the tick and waits for the journal to lie open on the photograph of `key`, labelled `name`.
bool NameAndSee(Player& player, const std::string& game, const std::string& key, const std::string& name,
                const std::string& shot) {
  Object* tick = nullptr;
  if (!player.WaitFor([&] { return walk::Shown(tick = walk::InStage(player, game + "/Bar/Confirm/Tick")); },
                      2, "the tick to come up"))
    return false;
  player.Wait(0.5);
  player.TapObject(*tick);
  Object* photo = nullptr;
  if (!player.WaitFor(
          [&] {
            photo = Photo(player, key);
            return walk::Shown(walk::InStage(player, fmt::format("{}/Close", kJournal))) && photo &&
                   walk::Shown(photo) && TextOf(photo->Find("Print/Label")) == name;
          },
          4, fmt::format("the journal to open on the {} labelled \"{}\"", key, name)))
    return false;
  if (walk::InStage(player, game)) return player.Fail(game + " is still on after the name"), false;
  player.Wait(0.4);
  player.Shot(shot);
  return true;
}

/// Closes the journal by its tab and waits for it to be put away.
bool PutAway(Player& player) {
  Object* close = walk::InStage(player, fmt::format("{}/Close", kJournal));
  if (!close) return player.Fail("the journal has no Close tab showing"), false;
  player.TapObject(*close);
  return player.WaitFor([&] { return !walk::InStage(player, "Journal Canvas"); }, 3,
                        "the journal to be put away");
}

std::string Flag(const std::string& key) { return FlagText(StatusMonitor::Instance()[key]); }

/// Looks for `label` among the labels the saved journal keeps.
bool Saved(const std::string& label) {
  std::string json = data::Prefs::Shared().GetString("JournalJson");
  return json.find("\"" + label + "\"") != std::string::npos;
}

bool NameTheFish(Player& player, std::string& name) {
  const std::string game = "Naming Canvas/Fish Naming";
  std::vector<std::string> words;
  for (int i = 0; i < 4; ++i) {
    std::string w = TakeWord(player, game, i, i == 0 ? "word-shown" : "");
    if (w.empty()) return false;
    words.push_back(w);
    if (i == 1) {
      player.Wait(0.6);  // the next word has popped up
      player.Shot("slots-filling");
    }
  }
  std::vector<std::string> slots = Slots(player, game);
  if (slots != std::vector<std::string>{words[1], words[2], words[3]})
    return player.Fail(fmt::format("the fourth word did not push the first out: the slots read {}",
                                   fmt::join(slots, " | "))),
           false;
  player.Wait(0.6);
  player.Shot("slots-full");
  name = NameIn(slots);
  return NameAndSee(player, game, "Fish", name, "journal-fish");
}

}  // namespace

KAVEL_WALK_FROM("name-fish", name_fish, "name-fish") {
  if (!walk::EnterStage(player, "", "pool")) return;
  if (!walk::ReadNarration(player, "Welcome", 2, "welcome")) return;

  std::string fish;
  if (!NameTheFish(player, fish)) return;
  if (!PutAway(player)) return;

  if (!walk::ReadNarration(player, "Yak Told", 2, "yak-told")) return;
  // A child who lingers is told again what to do.
  const std::string game = "Naming Canvas/Yak Naming";
  if (!player.WaitFor([&] { return walk::InStage(player, "Yak Hint") != nullptr; }, 20,
                      "the hint to come back"))
    return;
  if (!walk::ReadNarration(player, "Yak Hint", 1, "hint")) return;
  if (TakeWord(player, game, 0).empty() || TakeWord(player, game, 1).empty()) return;
  std::string yak = NameIn(Slots(player, game));
  if (!NameAndSee(player, game, "Yak", yak, "journal-yak")) return;
  Object* fishPhoto = Photo(player, "Fish");
  if (!fishPhoto || TextOf(fishPhoto->Find("Print/Label")) != fish)
    return player.Fail("the fish lost its label when the yak was named");
  if (!PutAway(player)) return;
  if (!walk::ReadNarration(player, "All Named", 2, "all-named")) return;

  if (Flag("Animal_Name_Fish") != fish || Flag("Animal_Name_Yak") != yak)
    return player.Fail(
        fmt::format("the flags read \"{}\" and \"{}\"", Flag("Animal_Name_Fish"), Flag("Animal_Name_Yak")));
  if (!Saved(fish) || !Saved(yak)) return player.Fail("the saved journal does not hold both names");
  player.Leave();
  player.Say(fmt::format("named the fish \"{}\" and the yak \"{}\"; the journal kept both", fish, yak));
}

KAVEL_WALK_FROM("name-fish-again", name_fish_again, "name-fish") {
  // What the first run left, read before this run writes anything.
  std::string before = data::Prefs::Shared().GetString("JournalJson");
  if (before.empty()) return player.Fail("no saved journal: run name-fish on this data folder first");
  if (!walk::EnterStage(player, "")) return;
  if (!walk::ReadNarration(player, "Welcome", 2)) return;
  std::string fish;
  if (!NameTheFish(player, fish)) return;
  Object* yak = Photo(player, "Yak");
  std::string yakLabel = yak ? TextOf(yak->Find("Print/Label")) : "";
  if (yakLabel.empty() || before.find("\"" + yakLabel + "\"") == std::string::npos)
    return player.Fail(
        fmt::format("the yak's photo reads \"{}\", not the name it was given before", yakLabel));
  player.Say(
      fmt::format("the journal remembered the yak as \"{}\", and the fish is now \"{}\"", yakLabel, fish));
}

}  // namespace kavel::dev
