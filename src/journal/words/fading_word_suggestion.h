#pragma once
// A word that finds a free spot on the screen, wobbles word by word, fades in, shows, and fades out
// over a life of 100 (8 s at speed 1).
#include <vector>

#include "engine/render/vertex.h"
#include "engine/scene/routine.h"
#include "journal/words/word_suggestion.h"

namespace kavel {

class FadingWordSuggestion : public WordSuggestion {
 public:
  /// Life position, 0..100: appearing below 10, leaving from 90, ended past 100. 0 on enabling.
  float age = 0;
  float wobbleFactor = 1;   ///< wobble amplitude, units of the text's own mesh (world units)
  float wobbleOffset = 0;   ///< radians: the wobble's phase, drawn from 0..2 pi on enabling
  float offset = 0;         ///< drift added to x and y of every character, mesh units
  float offsetSpeed = 0;    ///< mesh units per second: the rate of change of `offset`
  float minScreenY = 0.2f;  ///< fraction of the screen's height: the bottom of the placement band
  float maxScreenY = 0.8f;  ///< fraction of the screen's height: the top of the placement band

  /// The age at which a word starts to leave, and the end of its life.
  static constexpr float kLeavingAge = 90;
  static constexpr float kEndAge = 100;
  /// Age units per second at speed 1 (50 x 0.25: a life of 100 in 8 s).
  static constexpr float kAgePerSecond = 50 * 0.25f;
  /// Placement tries before the word gives up and clears what covers it.
  static constexpr int kPlacementAttempts = 30;

  void PullToCentre() override;
  void WriggleAway() override;
  void Clear() override;
  void ProgressBy(float amount) override;

  /// The alpha the characters get at an age (the life's fade in and out).
  static float AlphaAt(float age);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Routine Place();
  void Wobble(float alpha);

  std::vector<int> wordStarts_, wordLengths_;
  std::string splitText_;
};

}  // namespace kavel
