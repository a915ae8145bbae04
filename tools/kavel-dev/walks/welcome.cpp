// The first page, played by touch: the child taps the button and the robin hops while the card answers.
#include "engine/text/text_base.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/player.h"

namespace kavel::dev {
namespace {

/// The button, once it is laid out on the screen.
Object* Button(Player& player) {
  Object* button = player.Find("Canvas/Hello");
  if (!button) return nullptr;
  auto* rect = button->GetComponent<ui::RectTransform>();
  return rect && rect->WorldRect().size().x > 0 ? button : nullptr;
}

const text::TextBase* CardLine(Player& player) {
  Object* line = player.Find("Canvas/Panel/Line");
  return line ? line->GetComponent<text::TextBase>() : nullptr;
}

}  // namespace

KAVEL_WALK("welcome", welcome) {
  if (!player.WaitFor([&] { return CardLine(player) && Button(player); }, 5, "the first page")) return;
  player.Shot("welcome");
  std::string before = CardLine(player)->text;
  // The canvas is laid out in screen pixels, so the button's rectangle is where to touch.
  player.Tap(Button(player)->GetComponent<ui::RectTransform>()->WorldRect().center());
  if (!player.WaitFor([&] { return CardLine(player)->text != before; }, 3, "the card to answer the tap"))
    return;
  player.Wait(0.2);
  player.Shot("hello");
}

}  // namespace kavel::dev
