// Naming the animals by the river, by touch. The welcome is read; then for each animal in turn (the otters,
// the mandrill, the elephant, the toucan and the flamingo) its line is read, words that float up fully are
// tapped (three for the otters and one more that pushes the oldest out, two or three for the others; over
// the mandrill the walk lingers until the reminder is told), the name the bar shows is kept with the tick,
// and the walk waits for the card to fly into the journal button and the book to type the name in and
// close. At the end the goodbye is read, and the journal book's slots and the animal names file in the
// data folder are read back for all five names.
//
// "name-otters-again", run afterwards on the same data folder (--data-dir), opens on the title, turns the
// title book to its animals page and finds the otters' name under their picture.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/book/page_curl_book.h"
#include "engine/data/data_folder.h"
#include "engine/text/text_base.h"
#include "engine/ui/text.h"
#include "journal/book/journal_book.h"
#include "journal/sections/animal_thumbnail.h"
#include "journal/words/fading_word_suggestion.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

struct Animal {
  const char* object;  // the animal's object in the stage, and the prefix of its turn and card
  const char* game;    // the naming game in its turn
  const char* key;     // the key the name is recorded under
  int words;           // words to take
};
constexpr Animal kAnimals[] = {
    {"Otters", "Otter Game", "otter", 4},         {"Mandrill", "Mandrill Game", "mandrill", 2},
    {"Elephant", "Elephant Game", "elephant", 3}, {"Toucan", "Toucan Game", "toucan", 2},
    {"Flamingo", "Flamingo Game", "flamingo", 3},
};
constexpr const char* kBar = "Naming Canvas/Name Bar";
constexpr const char* kBook = "Journal/Book Canvas/Book";

std::string TextOf(const Object* o) {
  auto* t = o ? o->GetComponent<text::TextBase>() : nullptr;
  return t ? t->text : std::string();
}

// The chips the bar shows, left to right, as the child reads them.
std::vector<std::string> Chips(Player& player) {
  std::vector<std::string> out;
  Object* bar = walk::InStage(player, kBar);
  if (!bar) return out;
  for (Object* c : bar->Children())
    if (c->ActiveInHierarchy() && !c->IsDestroyed()) out.push_back(TextOf(c));
  return out;
}

std::string Joined(const std::vector<std::string>& words) { return fmt::format("{}", fmt::join(words, " ")); }

// A floating word of the game that shows fully (faded in, not yet leaving) and lies on the screen, or null.
Object* ShowingWord(Player& player, Object* game) {
  for (Object* c : game->Children()) {
    auto* w = c->GetComponent<FadingWordSuggestion>();
    if (!w || !c->ActiveInHierarchy() || c->IsDestroyed() || w->age < 15 || w->age > 75) continue;
    glm::vec2 at = player.ToScreen(c->transform().position());
    glm::ivec2 size = player.ScreenSize();
    if (at.x < 60 || at.x > size.x - 60 || at.y < 60 || at.y > size.y - 60) continue;
    return c;
  }
  return nullptr;
}

// The run's journal book, open or shut (a shut book is inactive, which Find does not see).
JournalBook* Book(Player& player) {
  if (Object* o = player.Find(kBook)) return o->GetComponent<JournalBook>();
  return App::Current().FindObjectOfType<JournalBook>(true);
}

std::string SlotLabel(Player& player, const char* key) {
  JournalBook* book = Book(player);
  if (!book) return {};
  for (const char* half : {"Left", "Right"}) {
    Object* slot = book->object().Find(fmt::format("Names Page/{}/{}/Label", half, key));
    if (slot) return TextOf(slot);
  }
  return {};
}

// Takes `count` words by tapping them, checking that each lands in the bar. Returns false on failure.
bool TakeWords(Player& player, const Animal& animal, int count) {
  Object* game = walk::InStage(player, fmt::format("{} Turn/{}", animal.object, animal.game));
  for (int taken = 0; taken < count; ++taken) {
    Object* word = nullptr;
    if (!player.WaitFor([&] { return (word = ShowingWord(player, game)) != nullptr; }, 6,
                        fmt::format("a word for the {} to float up", animal.key)))
      return false;
    const std::string text = TextOf(word);
    const size_t before = Chips(player).size();
    player.Wait(0.2);
    if (!word->ActiveInHierarchy() || word->IsDestroyed()) {
      --taken;  // it left while we reached for it: take another
      continue;
    }
    player.Tap(player.ToScreen(word->transform().position()));
    player.Frames(2);
    const size_t expected = std::min<size_t>(before + 1, 3);
    if (Chips(player).size() != expected) {
      player.Fail(fmt::format("tapping \"{}\" left {} chips in the bar, not {}", text, Chips(player).size(),
                              expected));
      return false;
    }
  }
  return true;
}

}  // namespace

KAVEL_WALK_FROM("name-otters", name_otters, "name-otters") {
  using namespace walk;
  if (!EnterStage(player, "", "name-otters-start")) return;
  if (StageName(player) != "Name Otters") return player.Fail("the naming scene shows " + StageName(player));
  if (!ReadNarration(player, "Welcome", 2, "name-otters-welcome")) return;

  std::vector<std::string> names;
  for (const Animal& animal : kAnimals) {
    const std::string turn = fmt::format("{} Turn", animal.object);
    if (!ReadNarration(player, turn + "/Says", 1, fmt::format("name-otters-{}-comes", animal.key))) return;
    const std::string gamePath = turn + "/" + animal.game;
    if (!player.WaitFor([&] { return InStage(player, gamePath) && Shown(InStage(player, kBar)); }, 4,
                        fmt::format("the naming game for the {}", animal.key)))
      return;
    // A moment for the words to come: the first pictures show them floating.
    player.Wait(2.2);
    if (names.empty()) player.Shot("name-otters-words");
    // Over the mandrill the walk lingers, as a child might, until it is told again what to do.
    if (names.size() == 1) {
      if (!player.WaitFor([&] { return Shown(InStage(player, "Hint/Next")); }, 32,
                          "the reminder for a child who lingers"))
        return;
      if (!ReadNarration(player, "Hint", 1, "name-otters-hint")) return;
    }

    if (animal.words > 3) {
      if (!TakeWords(player, animal, 3)) return;
      std::vector<std::string> three = Chips(player);
      player.Shot("name-otters-chips");
      if (!TakeWords(player, animal, animal.words - 3)) return;
      player.Wait(0.4);
      player.Shot("name-otters-pushed-out");  // the oldest chip sinks and fades below the bar
      if (Chips(player).size() != 3 || Chips(player) == three)
        return player.Fail("a fourth word did not push the oldest out");
    } else {
      if (!TakeWords(player, animal, animal.words)) return;
    }
    player.Wait(0.6);
    const std::string name = Joined(Chips(player));
    if (names.size() == 2) player.Shot("name-otters-elephant-bar");
    if (!Press(player, "Naming Canvas/Confirm", "the tick")) return;

    // The card comes up with the name, then shrinks into the journal button.
    const std::string card = fmt::format("{} Card (copy)", animal.object);
    if (!player.WaitFor([&] { return Shown(player.Find(card + "/Card")); }, 1.5, "the card with the name"))
      return;
    if (TextOf(player.Find(card + "/Card/Caption")) != name)
      return player.Fail(fmt::format("the card shows \"{}\", not the name \"{}\"",
                                     TextOf(player.Find(card + "/Card/Caption")), name));
    if (names.empty()) {
      player.Wait(1);
      player.Shot("name-otters-card");
      player.Wait(1.25);
      player.Shot("name-otters-card-flying");
    }
    // A book played through before still shows the name given then, which may be this one: the slot is
    // emptied as the new name starts to be typed over it. (Shut, the book shows no slot at all.)
    if (!player.WaitFor(
            [&] {
              JournalBook* book = Book(player);
              return book && book->object().ActiveInHierarchy() && SlotLabel(player, animal.key) != name;
            },
            8, fmt::format("the slot for the {} to be written over", animal.key)))
      return;
    if (!player.WaitFor([&] { return SlotLabel(player, animal.key) == name; }, 8,
                        fmt::format("\"{}\" to be written in the journal", name)))
      return;
    if (names.empty()) {
      player.Wait(0.4);
      player.Shot("name-otters-journal");
    }
    JournalBook* book = Book(player);
    if (!player.WaitFor([&] { return book && !book->object().ActiveInHierarchy(); }, 5, "the book to close"))
      return;
    player.Say(fmt::format("named the {}: {}", animal.key, name));
    names.push_back(name);
  }

  if (!ReadNarration(player, "Goodbye", 2)) return;
  player.Wait(0.5);
  player.Shot("name-otters-all");

  // Read back: every slot of the book and every entry of the names file holds its name.
  std::string file = data::DataFolder::ReadText("AnimalNames.json").value_or("");
  for (size_t i = 0; i < names.size(); ++i) {
    const char* key = kAnimals[i].key;
    if (SlotLabel(player, key) != names[i])
      return player.Fail(fmt::format("the journal's {} slot reads \"{}\"", key, SlotLabel(player, key)));
    std::string entry = fmt::format("\"AnimalType\":\"{}\",\"AnimalName\":\"{}\"", key, names[i]);
    if (file.find(entry) == std::string::npos)
      return player.Fail(fmt::format("the animal names file lacks {}: {}", entry, file));
  }
  player.Say("all five names are in the journal and in the animal names file");
}

// The title book after a restart on the same data folder: naming unlocked its animals page, which shows the
// otters' name beneath their picture.
KAVEL_WALK("name-otters-again", name_otters_again) {
  using namespace walk;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Canvas/Book/Cover/Begin")); }, kWalkSeconds,
                      "the title book"))
    return;
  auto* book = InStage(player, "Canvas/Book")->GetComponent<book::PageCurlBook>();
  if (!book) return player.Fail("the title book has no pages to turn");
  std::string file = data::DataFolder::ReadText("AnimalNames.json").value_or("");
  const std::string marker = "\"AnimalType\":\"otter\",\"AnimalName\":\"";
  size_t at = file.find(marker);
  if (at == std::string::npos) return player.Fail("no otters' name in the data folder: " + file);
  const std::string name =
      file.substr(at + marker.size(), file.find('"', at + marker.size()) - at - marker.size());

  glm::vec2 size = book->PageSize();
  glm::vec2 rightEdge = book->FromBookPlane({size.x * 0.93f, size.y * 0.5f});
  // Turn on until the animals page shows with the name under the otters.
  // The page that shows the otters' name must be one of the two the open book shows now: the front of its
  // current paper on the right, or the back of the paper before it on the left.
  auto onShownPage = [&](Object& o) {
    if (book->IsTurning() || book->currentPaper <= 0) return false;
    const int n = book->currentPaper;
    Object* right = n < static_cast<int>(book->papers.size()) ? book->papers[n].Front.get() : nullptr;
    Object* left = book->papers[n - 1].Back.get();
    return (right && (&o == right || o.IsChildOf(*right))) || (left && (&o == left || o.IsChildOf(*left)));
  };
  auto nameShown = [&] {
    for (AnimalThumbnail* thumb : App::Current().FindObjectsOfType<AnimalThumbnail>(false)) {
      if (thumb->_myAnimal != "otter") continue;
      auto* label = thumb->_myName.get();
      if (label && onShownPage(label->object()) && Shown(&label->object()) && label->text == name)
        return true;
    }
    return false;
  };
  while (!nameShown()) {
    if (!book->CanFlipForward())
      return player.Fail("the title book has no animals page showing \"" + name + "\"");
    int next = book->currentPaper + 1;
    player.Tap(rightEdge);
    if (!player.WaitFor([&] { return book->currentPaper == next && !book->IsTurning(); }, 3,
                        "a tap on the right page's edge to turn it"))
      return;
    player.Wait(0.8);
  }
  player.Shot("name-otters-title-animals");
  player.Say("the title book's animals page remembered the otters as " + name);
}

}  // namespace kavel::dev
