#pragma once
// The pull prompt: a sprite that slides from a start point along an offset while it fades out, again and
// again, showing the player which way to drag. Code shows and ends it through the one PromptManager.
#include <glm/glm.hpp>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace kavel {

class PullPromptV2 : public Component {
 public:
  glm::vec3 offset{0, 1, 0};  ///< world units from the start point to where each slide ends
  Ref<SpriteRenderer> spriteRenderer;
  Tween dragTween;  ///< the running slide, or none
  Tween fadeTween;  ///< the running fade, or none

  /// Shows the prompt at the world point `start` and slides it to start + `offset` over `time` seconds
  /// while its alpha falls from 1 to 0, over and over (each slide starts again opaque at `start`).
  void ChangeStartOffsetPoint(glm::vec3 start, glm::vec3 offset, float time);
  /// Stops the slide and hides the prompt's object.
  void EndPrompt();
  void KillMyTweens();
  /// Sprite alpha back to 1; its colour stays.
  void ResetMyAlpha();

 protected:
  void OnEnable() override { KillMyTweens(); }
  void OnDisable() override;
};

/// The older prompt: it slides and blinks from where it stands as soon as it is enabled.
class PullPrompt : public Component {
 public:
  glm::vec3 offset{0, 1, 0};  ///< local units each slide moves by, from where the prompt stands
  Ref<SpriteRenderer> spriteRenderer;
  Tween dragTween;

  /// Fades the sprite out over 0.2 s, then hides the prompt's object.
  void FadeOut();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Tween fadeTween_;
  glm::vec3 home_{0};  ///< the local position the slide started from
  bool started_ = false;
};

/// The single entry through which code shows and ends the pull prompt. The first manager enabled while
/// none is registered becomes the instance; disabling any manager clears it.
class PromptManager : public Component {
 public:
  Ref<PullPromptV2> pullPrompt;

  /// The registered manager, or null.
  static PromptManager* Instance();

  /// Shows the prompt sliding from the world point `start` along `offset`, `time` seconds a slide.
  void PullPrompt(glm::vec3 start, glm::vec3 offset, float time);
  void EndPullPrompt();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kavel
