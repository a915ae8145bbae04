#pragma once
// Text effects of lyrics and story texts: a roll-over fade-in, a strike-out one character at a time, and
// a switch to struck-through type. All count characters (a base and its combining marks), never bytes.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "engine/text/text_base.h"

namespace kavel {

/// Reveals a text character by character: the head moves on one character a tick while every character
/// behind it brightens by 255 / RolloverCharacterSpread a tick, so about that many characters are fading
/// at once. Restarts each time it is enabled.
class TransitionText : public Component {
 public:
  Ref<text::TextBase> m_TextComponent;
  float FadeSpeed = 20;              ///< sets the tick: 0.25 - 0.01 * FadeSpeed seconds (0.05 s at 20)
  int RolloverCharacterSpread = 10;  ///< alpha step a tick: 255 / spread (0, or a step below 2: 1)
  int currentCharacter = 0;          ///< run time: the head, the last character being revealed
  RoutineHandle transition;          ///< run time: the fade; empty when none runs

  /// Shows `newText` in `newColor`, faded in from its first character.
  void ChangeText(std::string newText, Color newColor);
  /// Adds `newText` after the text; only the new characters fade in.
  void AppendText(std::string newText);
  void ClearText();
  /// Fades the text's alpha to 0 over `duration` seconds.
  void FadeOutText(float duration);

  /// Seconds between ticks.
  float Tick() const { return 0.25f - 0.01f * FadeSpeed; }
  /// The alpha step of a tick, 1..255.
  int Step() const;
  /// Each character's alpha as the fade last set it (0..255); for tests and tools.
  const std::vector<int>& Alphas() const { return alphas_; }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Restart();
  void StartFade();
  Routine Fade();
  /// Rebuilds the mesh and sizes `alphas_` to its characters; new ones get `alpha`.
  text::TextBase* Rebuild(int alpha);
  /// Writes `alphas_` to the vertices of the visible characters.
  void Push(text::TextBase& t);

  std::vector<int> alphas_;  ///< 0..255 per character of the current text
};

/// Strikes its text out, one character a tick, each time it is enabled (stopping the TransitionText on
/// its object first). A text of n characters takes n + 1 steps: unstruck, then one more struck each step.
class StrikeThroughText : public Component {
 public:
  Ref<text::TextBase> m_TextComponent;
  float FadeSpeed = 20;      ///< sets the tick: 0.25 - 0.01 * FadeSpeed seconds
  RoutineHandle transition;  ///< run time: the strike-out; empty when none runs
  std::string originalText;  ///< run time: the text as it was when the strike-out began

 private:
  void OnEnable() override;
  Routine StrikeOut(std::string original, float tick);
};

/// Sets the world text on its object to struck-through type (and only that: bold or italic goes).
class ChangeFontStyle : public Component {
 public:
  void EnableStrikethrough();
};

}  // namespace kavel
