/*
 * Stacks the child rows on enabling, then tweens the object's world y at a steady speed. The
 * layout must come first, because its total height goes into the tween's end value. Reaching the
 * end clears the tween and fires the event, while disabling kills it and puts the object back. The
 * background timeline runs on a tween of its own, begun in Start.
 */
#include "behaviours/screen/scrolling_credits.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace kavel {
namespace {

/// The whole of `text` read as a number (spaces around it allowed); false for anything else.
bool ReadNumber(std::string text, float& out) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  if (a == b) return false;
  std::string number = text.substr(a, b - a);
  char* end = nullptr;
  float f = std::strtof(number.c_str(), &end);
  // strtof stops at the first character it cannot read, so "2b" leaves end short of the text and
  // is refused.
  if (end != number.c_str() + number.size()) return false;
  out = f;
  return true;
}

}  // namespace

float ScrollingCredits::HeightOf(const Object& child) const {
  static constexpr std::string_view kMark = "Height x";
  const std::string& name = child.Name();
  size_t at = name.find(kMark);
  float f = 1;
  // With childHeight 2, a child named "Logo Height x1.5" is 3 high; with no readable number after
  // the mark it is 2.
  if (at != std::string::npos && ReadNumber(name.substr(at + kMark.size()), f)) return childHeight * f;
  return childHeight;
}

void ScrollingCredits::LayoutChildren() {
  float offset = 0;
  totalHeight = 0;
  for (Object* child : object().Children()) {
    glm::vec3 at(0, offset, 0);
    if (auto* rect = child->GetComponent<ui::RectTransform>()) {
      rect->SetLocalPosition(at);
    } else {
      child->transform().SetLocalPosition(at);
    }
    float h = HeightOf(*child);
    // Rows of height 1, 3 and 1 are placed at y 0, -1 and -4, with a total of 5.
    offset -= h;
    totalHeight += h;
  }
}

void ScrollingCredits::OnEnable() {
  startPos = transform().position();
  LayoutChildren();
  // The tween's functions hold a Ref, so they can tell when the object is gone.
  Ref<Object> self(&object());
  scrollTween = tween::To(
                    &object(), [self] { return self ? self->transform().position().y : 0.f; },
                    [self](float y) {
                      if (!self) return;
                      glm::vec3 p = self->transform().position();
                      self->transform().SetPosition(glm::vec3(p.x, y, p.z));
                    },
                    totalHeight + tweenDistance, scrollSpeed)
                    .SetSpeedBased()
                    .SetEase(Ease::Linear)
                    .SetOwner(this)
                    .OnComplete(this, [this] {
                      // Cleared before the event, so that a listener finds no roll under way.
                      scrollTween = Tween();
                      onComplete.Invoke();
                    });
}

void ScrollingCredits::Start() {
  LightColorController* controller = bgController.get();
  if (!controller) return;
  Ref<LightColorController> c(controller);
  tween::To(
      controller, [c] { return c ? c->targetTime : 0.f; },
      [c](float t) {
        if (c) c->SetTargetTime(t);
      },
      1.f, 30.f)
      .SetOwner(this);
}

void ScrollingCredits::OnDisable() {
  // Killed before the move back, so that the roll cannot write the position again.
  scrollTween.Kill();
  scrollTween = Tween();
  transform().SetPosition(startPos);
}

KAVEL_COMPONENT(ScrollingCredits) {
  FIELD(childHeight);
  FIELD(tweenDistance);
  FIELD(scrollSpeed);
  FIELD(onComplete);
  FIELD(bgController);
  OPERATION(LayoutChildren);
}

}  // namespace kavel
