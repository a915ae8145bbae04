#pragma once
// What rough handling may leave behind that a look at the screen would not catch at once: the walk-prevent
// counter held up with nothing holding it (the robin never walks again), and the letterbox bars shut or
// half shut over a stage that is not changing (the screen stays black). The monkey looks once the game has
// had a moment to settle.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/prevent_walk.h"
#include "core/narration/letterboxing.h"
#include "core/narration/narration.h"
#include "engine/scene/app.h"
#include "puzzles/scrub/time_spinner.h"
#include "puzzles/wipe/word_puzzle.h"

namespace kavel::dev {

/// Game seconds the game is left alone after the last touch, for whatever was under way (an entry walk, a
/// blink between stages, a narration's fade) to end before the monkey looks.
inline constexpr double kSettleSeconds = 15;

struct Leftovers {
  int preventCounter = 0;            ///< the walk-prevent counter
  std::vector<std::string> holders;  ///< the paths of the components that hold one count each now
  bool hasBars = false;              ///< whether the run has letterbox bars
  float barHeight = 0;               ///< canvas units: the top bar's height now
  float letterboxHeight = 0;         ///< canvas units: the height of a story moment's bars

  /// More counts than holders: one was raised and never lowered.
  bool CounterLeftRaised() const { return preventCounter > int(holders.size()); }
  /// Closed past a story moment's height: a blink that never opened again.
  bool BarsShut() const {
    return hasBars && barHeight > letterboxHeight + Letterboxing::kLetterboxedTolerance;
  }
  bool Clean() const { return !CounterLeftRaised() && !BarsShut(); }

  std::string Describe() const {
    std::string who;
    for (const std::string& h : holders) who += (who.empty() ? "" : ", ") + h;
    std::string bars = !hasBars     ? "no letterbox bars"
                       : BarsShut() ? fmt::format("letterbox shut ({} of {})", barHeight, letterboxHeight)
                       : barHeight > Letterboxing::kLetterboxedTolerance ? "letterboxed"
                                                                         : "letterbox open";
    return fmt::format("walk-prevent counter {} (held by {}{}{}), {}", preventCounter, holders.size(),
                       who.empty() ? "" : ": ", who, bars);
  }
};

/// Looks at the running game: the counter, every component that holds a count of it, and the bars.
inline Leftovers LookForLeftovers(App& app) {
  Leftovers out;
  out.preventCounter = AvatarInputController::PreventCounter();
  auto hold = [&](const Component* c) {
    if (c && c->IsActiveAndEnabled()) out.holders.push_back(c->Path());
  };
  app.ForEachObject(
      [&](Object& o) {
        // Each of these raises the counter as it is enabled and lowers it as it is disabled.
        for (auto* c : o.GetComponents<PreventWalk>()) hold(c);
        for (auto* c : o.GetComponents<Narration>()) hold(c);
        for (auto* c : o.GetComponents<NonLocale_Narration>()) hold(c);
        for (auto* c : o.GetComponents<WordPuzzle>()) hold(c);
        // A dial lets go of its count when it is solved, before it is disabled.
        for (auto* c : o.GetComponents<TimeSpinner>())
          if (c->isPreventingWalking) hold(c);
      },
      false);
  if (Letterboxing* bars = Letterboxing::Instance()) {
    out.hasBars = true;
    out.barHeight = bars->BarHeight();
    out.letterboxHeight = bars->LetterboxHeight();
  }
  return out;
}

}  // namespace kavel::dev
