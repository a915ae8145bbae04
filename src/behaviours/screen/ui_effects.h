#pragma once
// Small canvas effects: an element that jumps about the screen, a placeholder that drops a world object
// at its screen spot, and words of a text that bob in a rainbow.
#include <vector>

#include "engine/data/gradient.h"
#include "engine/scene/component.h"
#include "engine/text/text_base.h"

namespace kavel {

/// Every `delay` seconds while enabled, jumps to a random spot of the screen (local x within +-880
/// canvas units, y within the same times the screen's height over its width) and squashes its y scale
/// to the screen's shape.
class RandomiseUIPosition : public Component {
 public:
  float delay = 0.1f;  ///< seconds of game time between jumps

  /// One jump (what each tick does).
  void Jump();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Jitter();
  RoutineHandle jitter_;
};

/// When enabled: moves `target` to the world point under the element's screen position (on the plane of
/// the element, as the main camera sees it), shows the target and hides the element.
class UItoWorld : public Component {
 public:
  Ref<Object> target;

 protected:
  void OnEnable() override;
};

/// Splits its text into words when it starts, then every frame moves each word on its own small
/// Lissajous path and colours the characters from `rainbow` by time and position along the line.
class WordWobble : public Component {
 public:
  Ref<text::TextBase> textMesh;  ///< the text on its object (found when it starts)
  std::vector<int> wordIndexes;  ///< the first character of each word
  std::vector<int> wordLengths;  ///< characters in each word
  Gradient rainbow;
  float wobbleFactor = 1;  ///< how far the words move: the text's units

  /// Splits `text` at its spaces (characters, not bytes, are counted).
  static void SplitWords(std::string_view text, std::vector<int>& indexes, std::vector<int>& lengths);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace kavel
