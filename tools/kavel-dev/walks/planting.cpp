// Floating words and the planting book: words float up over the garden and a finger takes one (it
// drifts off and fades). Then the seed bag opens the planting book, a tap on the olive brings its card
// and the pot, the seed is carried onto the pot, and the sprout handle is pushed up its strip: first
// part of the way and let go (the olive sinks back out of view), then to the top, where it flashes and
// the book is put away, leaving the olive standing in the soil patch.
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "journal/words/fading_word_suggestion.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {
glm::vec2 Centre(const Object& element) {
  return element.GetComponent<ui::RectTransform>()->WorldRect().center();
}
float RevealOf(Player& player) {
  Object* plant = player.Find("Planting Canvas/Planting Book/Pot/Plant");
  auto* image = plant ? plant->GetComponent<ui::Image>() : nullptr;
  return image && image->material ? image->material->GetFloat("_Reveal") : 0.f;
}
/// Moves a finger that is down from one point to another in `steps` frames.
void Slide(Player& player, glm::vec2 from, glm::vec2 to, int steps) {
  for (int i = 1; i <= steps; ++i) {
    player.MoveTo(from + (to - from) * (float(i) / steps));
    player.Frames(1);
  }
}
}  // namespace

KAVEL_WALK_FROM("planting", planting, "planting") {
  // ---- the words ----
  if (!player.WaitFor([&] { return player.Find("Words/Strong") != nullptr; }, 4,
                      "the third word to float up"))
    return;
  player.Wait(1.2);  // placed and faded in
  player.Shot("planting-words");
  // A word in the middle of its life, where a child would see it clearly.
  Object* word = nullptr;
  for (const char* name : {"Words/Green", "Words/Strong", "Words/Patient"}) {
    Object* o = player.Find(name);
    auto* w = o ? o->GetComponent<FadingWordSuggestion>() : nullptr;
    if (w && w->age > 15 && w->age < 80) {
      word = o;
      break;
    }
  }
  if (!word) return player.Fail("no word was showing fully");
  Ref<Object> taken(word);
  player.Tap(player.ToScreen(word->transform().position()));
  player.Frames(6);
  auto* leaving = taken ? taken->GetComponent<FadingWordSuggestion>() : nullptr;
  if (!leaving || leaving->age < FadingWordSuggestion::kLeavingAge)
    return player.Fail("the tapped word did not leave");
  player.Shot("planting-word-taken");
  if (!player.WaitFor([&] { return !taken; }, 1.5, "the taken word to fade away")) return;

  // ---- the planting book ----
  Object* bag = player.Find("Planting Canvas/Seed Bag");
  if (!bag) return player.Fail("no seed bag");
  player.TapObject(*bag);
  Object* book = nullptr;
  if (!player.WaitFor([&] { return walk::Shown(book = player.Find("Planting Canvas/Planting Book")); }, 1,
                      "the planting book to open"))
    return;
  player.Wait(1.1);
  player.Shot("planting-book");

  Object* olive = player.Find("Planting Canvas/Planting Book/Pages/Left Page/Olive");
  if (!walk::Shown(olive)) return player.Fail("the olive is not in the book");
  player.TapObject(*olive);
  Object* card = nullptr;
  if (!player.WaitFor([&] { return walk::Shown(card = player.Find("Planting Canvas/Olive Card (copy)")); }, 2,
                      "the olive's card to come out"))
    return;
  player.Wait(1.1);
  player.Shot("planting-card");

  // The seed carried over to the pot: the pot swells while it is over it. Until it is planted there is
  // nothing to grow, so neither the sprout handle nor the plant's outline shows.
  Object* seed = player.Find("Planting Canvas/Olive Card (copy)/Seed");
  Object* pot = player.Find("Planting Canvas/Planting Book/Pot");
  if (!walk::Shown(seed) || !walk::Shown(pot)) return player.Fail("no seed on the card, or no pot");
  if (walk::Shown(pot->Find("Strip/Handle")) || walk::Shown(pot->Find("Outline")))
    return player.Fail("the sprout handle or the plant's outline shows before a seed is planted");
  Ref<Object> seedRef(seed);
  glm::vec2 from = Centre(*seed), to = Centre(*pot) + glm::vec2(0, -40);
  player.Press(from);
  player.Frames(1);
  Slide(player, from, to, 24);
  player.Frames(6);
  if (pot->transform().localScale().x <= 1.01f) return player.Fail("the pot did not swell under the seed");
  player.Shot("planting-seed-over-pot");
  player.Release();
  if (!player.WaitFor([&] { return !seedRef; }, 1, "the seed to be planted")) return;
  player.Wait(0.8);

  // The handle pushed 60 % of the way and let go: the olive shows that far, then sinks back.
  Object* handle = player.Find("Planting Canvas/Planting Book/Pot/Strip/Handle");
  Object* strip = player.Find("Planting Canvas/Planting Book/Pot/Strip");
  if (!walk::Shown(handle) || !strip) return player.Fail("no sprout handle");
  float stripHeight = strip->GetComponent<ui::RectTransform>()->WorldRect().size().y;
  glm::vec2 grip = Centre(*handle);
  player.Press(grip);
  player.Frames(1);
  Slide(player, grip, grip + glm::vec2(0, stripHeight * 0.6f), 20);
  player.Frames(2);
  if (RevealOf(player) < 0.5f) return player.Fail("the olive did not grow with the handle");
  player.Shot("planting-growing");
  player.Release();
  if (!player.WaitFor([&] { return RevealOf(player) == 0; }, 2, "the olive to sink back when let go")) return;

  // To the top: the olive flashes, the book is put away and the olive stands in the patch.
  grip = Centre(*handle);
  player.Press(grip);
  player.Frames(1);
  Slide(player, grip, grip + glm::vec2(0, stripHeight * 1.05f), 30);
  player.Frames(8);
  player.Shot("planting-flash");
  player.Release();
  if (!player.WaitFor([&] { return !book->ActiveInHierarchy(); }, 4, "the planting book to be put away"))
    return;
  Object* tree = player.Find("Soil/Olive Tree");
  if (!tree) return player.Fail("the olive did not come up in the soil");
  player.Wait(1);
  player.Shot("planting-done");
  player.Say("a word was taken by a finger, and the olive was planted, grown and put in the soil");
}

}  // namespace kavel::dev
