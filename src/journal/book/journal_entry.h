#pragma once
// A pop-up card that announces something new in the journal (a heading, a caption, a picture): shown for
// `hideAfter` seconds, it then shrinks and flies into the journal button over `transitionDuration`
// seconds, runs `onComplete` and goes inactive. Its users copy it from a template and fill it in.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/sound/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kavel {

class JournalButton;

class JournalEntry : public Component {
 public:
  /// Where the card flies when no journal button is there to fly to: interface units, times (1 - alpha).
  static constexpr glm::vec2 kNoButtonTarget{450, 600};
  /// The button refuses to open the book for this long from the start of the flight: seconds.
  static constexpr float kButtonPause = 4;

  Ref<ui::Image> backgroundImage;  ///< the card's backdrop
  Ref<ui::Text> heading, caption;
  Ref<ui::Image> image;
  Ref<AudioSource> successSound;  ///< optional: its object is switched on with the card when asked for
  Ref<Object> foreground;         ///< optional: the content that shrinks and flies; may carry a CanvasGroup
  bool playSuccessSound = false;
  float hideAfter = 3;              ///< seconds shown before it flies
  float transitionDuration = 0.6f;  ///< seconds of the flight
  EventList<> onComplete;
  Ref<ui::RectTransform> transitionToAfter;  ///< optional: where it flies; found on first need
  float startingAlpha = 1;                   ///< the backdrop's alpha when the card starts
  Ref<JournalButton> journalButton;          ///< found when the card starts

  /// Starts the flight now.
  void TransitionOut();
  /// The anchored position for `to` that puts it on `from` (both on an overlay canvas).
  static glm::vec2 SwitchToRectTransform(const ui::RectTransform& from, const ui::RectTransform& to);

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void SetAlpha(float a);
  Routine HideSoon();
  Routine DoTransitionOut();
};

}  // namespace kavel
