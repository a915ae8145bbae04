/*
 * Holds what the word kinds share: finding the text on enabling, fitting the collider to it, and a
 * single reported end. A derived kind calls this OnEnable before it uses `textMesh`, and calls End
 * when its life is over.
 */
#include "journal/words/word_suggestion.h"

#include "engine/physics/colliders.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void WordSuggestion::OnEnable() {
  textMesh = GetComponent<text::TextMesh>();
  ended_ = false;
}

void WordSuggestion::SetCompletionListener(std::function<void(WordSuggestion&)> fn) {
  onComplete.RemoveAllListeners();
  // An empty `fn` just removes the earlier action.
  if (!fn) return;
  onComplete.AddListener(this, [fn](Ref<WordSuggestion> word) {
    if (WordSuggestion* w = word.get()) fn(*w);
  });
}

void WordSuggestion::SetRadiusFactor(float factor) {
  log::Info("Adjusting word radius {} by factor {}", radius, factor);
  // Factors multiply up over calls: 2 and then 0.5 restore the radius.
  radius *= factor;
}

void WordSuggestion::RecalculateBounds() {
  text::TextMesh* t = textMesh.get();
  BoxCollider2D* box = GetComponent<BoxCollider2D>();
  if (!t || !box) return;
  text::Rect r = t->Bounds();
  box->size = r.max - r.min;
}

std::string WordSuggestion::Text() const {
  text::TextMesh* t = textMesh.get();
  return t ? t->text : std::string();
}

void WordSuggestion::End() {
  // A word reaches its end in one frame only; an end asked again (a second Update before the deferred
  // destruction) must not report twice.
  if (ended_) return;
  // Set before the listeners run, so that one that leads back here does not report again.
  ended_ = true;
  onComplete(Ref<WordSuggestion>(this));
  Object::Destroy(&object());
}

KAVEL_COMPONENT(WordSuggestion) {
  FIELD(speed);
  FIELD(radius);
  FIELD(textMesh);
  FIELD(onComplete);
  OPERATION(SetRadiusFactor);
  OPERATION(PullToCentre);
  OPERATION(WriggleAway);
  OPERATION(Clear);
  OPERATION(ProgressBy);
  OPERATION(RecalculateBounds);
}

}  // namespace kavel
