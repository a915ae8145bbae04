#pragma once
// The letterbox bars: two black bars at the top and bottom of a screen canvas. They slide in to a set
// height for story moments, and close over the whole screen and open again (a blink) to hide a stage
// change. One pair lives for the whole run.
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

/// The two bars. Their height is the y of their size delta; x stays 0.
struct Bars : Record {
  Ref<ui::RectTransform> topBar;
  Ref<ui::RectTransform> bottomBar;
};

class Letterboxing : public Component {
 public:
  /// How near the letterbox height the bars must stand to count as letterboxed: canvas units.
  static constexpr float kLetterboxedTolerance = 0.001f;
  /// The blink height as a fraction of the reference height (landscape) or width (portrait): two bars
  /// of it meet in the middle.
  static constexpr float kBlinkFraction = 0.5f;

  EventList<> OnAnimatedInCompleted;   ///< the bars finished closing or sliding in
  EventList<> OnAnimatedOutCompleted;  ///< the bars finished opening or sliding out (to any height)
  Ref<ui::CanvasScaler> parentScaler;  ///< gives the reference resolution
  Bars myBars;
  float sizePercentLandscape = 0.1f;  ///< letterbox height, fraction of the reference height
  float sizePercentPortrait = 0.1f;   ///< letterbox height, fraction of the reference width
  float timeToAnimateIn = 0.5f;       ///< seconds
  float timeToStay = 2;               ///< seconds
  float timeToAnimateOut = 0.5f;      ///< seconds
  bool triggerOnEnable = false;       ///< slide the letterbox in when the instance is made
  bool useTimeToStay = false;         ///< after sliding in, stay timeToStay seconds and slide out

  /// The run's instance, or null.
  static Letterboxing* Instance() { return instance->get(); }

  /// Slides the letterbox in (and out again after the stay with useTimeToStay).
  void TriggerNow();
  /// Slides the bars out; refused with useTimeToStay.
  void ManualAnimateOut();
  /// Closes the bars over the screen in `duration` seconds, then calls onEyesClosed. The stay time is
  /// not used.
  void BlinkIn(std::function<void()> onEyesClosed, float duration, float stayTime = 0);
  /// Opens the bars fully; onEyesOpened may be empty.
  void BlinkOut(std::function<void()> onEyesOpened, float duration, float stayTime = 0);
  /// Opens the bars to the letterbox height only.
  void BlinkOutToLetterbox(std::function<void()> onEyesOpened, float duration, float stayTime = 0);
  /// Whether the bars stand at the letterbox height.
  bool AmILetterboxed() const;

  /// Heights in canvas units for the screen's shape now.
  float LetterboxHeight() const;
  float BlinkHeight() const;
  /// The top bar's height now (0 without bars).
  float BarHeight() const;

 private:
  void Awake() override;
  glm::vec2 Reference() const;
  void SetBars(glm::vec2 size);
  /// A tween of both bars from the top bar's height now to `height`, inside a sequence of its own.
  /// A tween of both bars to `height`, from where they stand when it starts.
  Tween BarsTo(float height, float duration);
  Sequence MoveBars(float height, float duration);

  static inline AppStatic<Ref<Letterboxing>> instance{nullptr};
};

}  // namespace kavel
