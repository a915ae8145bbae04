// The plot between chapters, by touch: the three seeds are found and written into the journal, the welcome
// is read, and then for each seed the journal opens on its page, its button chooses it, a tapped furrow
// takes it (the fig's page is shut once first, and opens again), and it is grown its own way: the oak by tap
// after tap, the fig by one touch (it grows by itself), the olive by a drag up along the pull prompt. The
// last page is closed, the names are struck from the journal, the last word is read, and five quick taps open
// the journal's menu.
#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "journal/book/journal_book.h"
#include "journal/book/journal_button.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {
constexpr std::string_view kBook = "Journal/Book Canvas/Book";

JournalBook* Book(Player& player) {
  Object* o = player.Find(kBook);
  return o ? o->GetComponent<JournalBook>() : nullptr;
}
// The plant planted in a furrow (the copy at the top of the stage), or null.
Object* Planted(Player& player, std::string_view plant) {
  return walk::InStage(player, fmt::format("{} (copy)", plant));
}
float Growth(Object* plant) {
  auto* animator = plant ? plant->GetComponent<Animator>() : nullptr;
  return animator ? animator->NormalizedTime(0) : 0.f;
}
// Waits for the book to lie open on the plant's page, and presses its button.
bool Choose(Player& player, std::string_view plant, const std::string& shot) {
  std::string path = fmt::format("{}/{} Page (copy)/Right/Choose", kBook, plant);
  JournalBook* book = nullptr;
  Object* button = nullptr;
  if (!player.WaitFor(
          [&] {
            book = Book(player);
            button = player.Find(path);
            return book && !book->IsMoving() && walk::Shown(button);
          },
          30, fmt::format("the journal to open on the {}'s page", plant)))
    return false;
  player.Wait(0.4);
  if (!shot.empty()) player.Shot(shot);
  player.TapObject(*button);
  return player.WaitFor([&] { return !book->object().ActiveInHierarchy(); }, 2,
                        fmt::format("the book to close once the {} was chosen", plant));
}
// Taps the furrow and waits for the plant to stand in it.
Object* Plant(Player& player, std::string_view plant, std::string_view furrow, std::string_view help) {
  Object* f = walk::InStage(player, fmt::format("Furrows/{}", furrow));
  if (!f) {
    player.Fail("the furrows did not show");
    return nullptr;
  }
  if (!walk::ReadNarration(player, fmt::format("{}/Line", help), 1)) return nullptr;
  player.Tap(player.ToScreen(f->transform().position()));
  Object* planted = nullptr;
  if (!player.WaitFor([&] { return (planted = Planted(player, plant)) != nullptr; }, 1,
                      fmt::format("the {} to be planted in {}", plant, furrow)))
    return nullptr;
  return planted;
}
}  // namespace

KAVEL_WALK_FROM("furrows", furrows, "furrows") {
  using namespace walk;
  // Opened on its own, the seeds are found here: each card, then its name written in. In the story they
  // were found on the way, and the welcome comes at once.
  if (!player.WaitFor(
          [&] {
            return Shown(player.Find("Journal Entry (copy)/Card")) || Shown(InStage(player, "Welcome/Next"));
          },
          3, "the acorn's card, or the welcome"))
    return;
  player.Wait(1);
  player.Shot("furrows-seed-found");
  // Three cards, each followed by its name written into the journal, before the welcome.
  if (!player.WaitFor([&] { return Shown(InStage(player, "Welcome/Next")); }, 45, "the welcome")) return;
  if (!ReadNarration(player, "Welcome", 2, "furrows-welcome")) return;

  // The oak: chosen, planted, then grown tap by tap (slowly enough that the taps never count as one quick
  // series, which would open the journal's menu).
  if (!Choose(player, "Oak", "furrows-oak-page")) return;
  Object* furrows = InStage(player, "Furrows");
  if (!furrows || !furrows->ActiveInHierarchy()) return player.Fail("choosing the acorn showed no furrows");
  player.Shot("furrows-shown");
  Object* oak = Plant(player, "Oak", "Furrow West", "Oak Help");
  if (!oak) return;
  Ref<Object> oakRef(oak);
  for (int tap = 1; tap <= 18 && !player.Failed(); ++tap) {
    player.Tap(player.ToScreen(oak->transform().position() + glm::vec3(0, 1.2f, 0)));
    player.Wait(0.45);
    if (tap == 9) {
      if (std::abs(Growth(oak) - 9 / 17.f) > 1e-3)
        return player.Fail(fmt::format("nine taps grew the oak to {}", Growth(oak)));
      player.Shot("furrows-half-grown");
    }
  }
  if (Growth(oak) < 1) return player.Fail(fmt::format("eighteen taps grew the oak only to {}", Growth(oak)));
  player.Shot("furrows-oak-grown");

  // The fig's page shut without choosing it: the book opens on it again by itself. Then one touch, and the
  // fig grows by itself.
  if (!player.WaitFor(
          [&] {
            return Book(player) && !Book(player)->IsMoving() &&
                   Shown(player.Find(fmt::format("{}/Fig Page (copy)/Right/Choose", kBook))) &&
                   Shown(player.Find("Journal/Book Canvas/Close"));
          },
          30, "the journal to open on the fig's page"))
    return;
  player.Wait(0.4);
  Ref<JournalBook> shutting(Book(player));
  player.TapObject(*player.Find("Journal/Book Canvas/Close"));
  if (!player.WaitFor([&] { return shutting && !shutting->object().ActiveInHierarchy(); }, 3,
                      "the journal to shut without the fig chosen"))
    return;
  if (Shown(InStage(player, "Furrow Taps"))) return player.Fail("a shut page left the furrows to plant in");
  if (!Choose(player, "Fig", "")) return;
  Object* fig = Plant(player, "Fig", "Furrow Middle", "Fig Help");
  if (!fig) return;
  player.Tap(player.ToScreen(fig->transform().position() + glm::vec3(0, 1, 0)));
  player.Wait(5);
  if (Growth(fig) < 0.3f) return player.Fail("the touched fig did not grow by itself");
  player.Shot("furrows-fig-growing");

  // The olive: the pull prompt shows the way; a drag up from its foot grows it.
  if (!Choose(player, "Olive", "")) return;
  Object* olive = Plant(player, "Olive", "Furrow East", "Olive Help");
  if (!olive) return;
  Object* prompt = InStage(player, "Prompts/Pull Prompt");
  if (!prompt) return player.Fail("no pull prompt showed over the olive");
  player.Wait(0.9);
  player.Shot("furrows-pull-prompt");
  glm::vec3 foot = olive->transform().position() + glm::vec3(0, 0.3f, 0);
  glm::vec2 from = player.ToScreen(foot), to = player.ToScreen(foot + glm::vec3(0, 3.6f, 0));
  player.Press(from);
  player.Frames(1);
  for (int i = 1; i <= 40; ++i) {
    player.MoveTo(from + (to - from) * (float(i) / 40));
    player.Frames(1);
    if (i == 20) player.Shot("furrows-olive-drawn-up");
  }
  player.Release();
  player.Frames(2);
  if (Growth(olive) < 1) return player.Fail(fmt::format("the drag grew the olive only to {}", Growth(olive)));
  if (InStage(player, "Prompts/Pull Prompt")) return player.Fail("the pull prompt stayed on the grown olive");

  // All three grown: the last page, closed by its tag; the names are struck from the seed page.
  if (!player.WaitFor([&] { return Shown(player.Find(fmt::format("{}/Grown Page (copy)/Left", kBook))); }, 8,
                      "the journal's last page"))
    return;
  if (!player.WaitFor([&] { return Shown(player.Find("Journal/Book Canvas/Close")); }, 3, "the close tag"))
    return;
  player.Wait(0.5);
  player.Shot("furrows-last-page");
  player.TapObject(*player.Find("Journal/Book Canvas/Close"));
  if (!player.WaitFor(
          [&] {
            return Book(player) && Book(player)->currentPage == 2 &&
                   Book(player)->object().ActiveInHierarchy();
          },
          4, "the journal to open on its seeds"))
    return;
  player.Wait(2.5);
  player.Shot("furrows-struck-out");
  if (!ReadNarration(player, "Goodbye", 2, "furrows-all-grown")) return;
  // In the story the book goes on to the ark from here.
  player.Wait(1.5);
  if (StageName(player) != "Furrows") return player.Say("all three are grown, and the story goes on");

  // Five quick taps on the grass open the journal's menu.
  glm::vec2 grass = player.ToScreen(glm::vec3(-2, -4.6f, 0));
  for (int i = 0; i < 5; ++i) {
    player.Tap(grass);
    player.Wait(0.1);
  }
  JournalButton* button = JournalButton::Instance();
  if (!button || !button->isMenuOpen) return player.Fail("five quick taps did not open the journal's menu");
  player.Wait(0.8);
  player.Shot("furrows-menu");
  if (!oakRef) return player.Fail("the oak went");
  player.Say("the oak, the fig and the olive were chosen, planted and grown, and struck from the journal");
}

}  // namespace kavel::dev
