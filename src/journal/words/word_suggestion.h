#pragma once
// Floating words that the naming games and the tree of testing spawn from templates and drive through the
// operations of the base alone. A word lives for a while, may be taken by a finger (the game attaches
// the selection), and reports when its life is over, just before its object goes.
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/text/text_mesh.h"

namespace kavel {

/// The common base: one word or phrase of world text with a box collider on the same object.
class WordSuggestion : public Component {
 public:
  float speed = 1;               ///< how fast the word lives: both kinds multiply their clock by it
  float radius = 1;              ///< world units: the orbit's radius (swirling words)
  Ref<text::TextMesh> textMesh;  ///< the word's text on this object, found when enabled
  /// Raised once when the word's life ends, with the word, just before its object is destroyed.
  EventList<Ref<WordSuggestion>> onComplete;

  /// Makes `fn` the completion action, in place of any action set before (bound calls stay).
  void SetCompletionListener(std::function<void(WordSuggestion&)> fn);
  /// Scales the orbit's radius, saying so in the log.
  void SetRadiusFactor(float factor);

  // What the games call. The base versions do nothing, except RecalculateBounds.
  virtual void PullToCentre() {}
  virtual void WriggleAway() {}
  virtual void Clear() {}
  /// `amount` is a fraction of a life (0.5: half of it).
  virtual void ProgressBy(float /*amount*/) {}
  /// Sizes the box collider to the text's bounds.
  virtual void RecalculateBounds();

  /// The word's text, or "" without one.
  std::string Text() const;

 protected:
  void OnEnable() override;
  /// Reports the end of the word's life once and destroys its object.
  void End();

 private:
  bool ended_ = false;
};

}  // namespace kavel
