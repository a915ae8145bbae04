#include "behaviours/prompts/pull_prompt.h"

#include "behaviours/fades/renderer_fade.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {
AppStatic<Ref<PromptManager>> g_promptManager;
}  // namespace

// ---- PullPromptV2 ----

void PullPromptV2::ChangeStartOffsetPoint(glm::vec3 start, glm::vec3 offset, float time) {
  this->offset = offset;
  KillMyTweens();
  ResetMyAlpha();
  object().SetActive(true);
  transform().SetPosition(start);
  if (SpriteRenderer* sprite = spriteRenderer.get()) {
    // Each repetition restarts from the value read when the tween began: opaque.
    fadeTween = fade::FadeAlpha(sprite, 0, time).SetLoops(-1).SetOwner(this);
  }
  dragTween = tween::Move(object(), start + offset, time).SetLoops(-1).SetOwner(this);
}

void PullPromptV2::EndPrompt() {
  KillMyTweens();
  object().SetActive(false);
}

void PullPromptV2::KillMyTweens() {
  dragTween.Kill();
  fadeTween.Kill();
}

void PullPromptV2::ResetMyAlpha() {
  if (SpriteRenderer* sprite = spriteRenderer.get()) sprite->color.w = 1;
}

void PullPromptV2::OnDisable() {
  // Only this prompt's own tweens go back to their start. Rewinding every tween of the game would also
  // undo whatever else is under way, such as the letterbox blink of a stage change, which would then
  // stay shut.
  dragTween.Rewind();
  fadeTween.Rewind();
}

KAVEL_COMPONENT(PullPromptV2) {
  FIELD(offset);
  FIELD(spriteRenderer);
  OPERATION(ChangeStartOffsetPoint);
  OPERATION(EndPrompt);
  OPERATION(KillMyTweens);
  OPERATION(ResetMyAlpha);
}

// ---- PullPrompt ----

void PullPrompt::OnEnable() {
  // A prompt enabled again starts over from where it stood the first time (its tweens were rewound).
  dragTween.Kill();
  fadeTween_.Kill();
  if (!started_) home_ = transform().localPosition();
  started_ = true;
  transform().SetLocalPosition(home_);
  dragTween = tween::MoveLocal(object(), offset, 1).SetRelative().SetLoops(-1).SetOwner(this);
  if (SpriteRenderer* sprite = spriteRenderer.get()) {
    // From transparent up to the alpha it has, and back.
    fadeTween_ = fade::FadeAlpha(sprite, 0, 0.5f).From().SetLoops(-1, LoopType::Yoyo).SetOwner(this);
  }
}

void PullPrompt::OnDisable() {
  // Its own tweens only: see PullPromptV2::OnDisable.
  dragTween.Rewind();
  fadeTween_.Rewind();
}

void PullPrompt::FadeOut() {
  SpriteRenderer* sprite = spriteRenderer.get();
  if (!sprite) {
    object().SetActive(false);
    return;
  }
  tween::Pause(*sprite);
  Ref<Object> self(&object());
  fade::FadeAlpha(sprite, 0, 0.2f).SetOwner(this).OnComplete(this, [self] {
    if (self) self->SetActive(false);
  });
}

KAVEL_COMPONENT(PullPrompt) {
  FIELD(offset);
  FIELD(spriteRenderer);
  OPERATION(FadeOut);
}

// ---- PromptManager ----

PromptManager* PromptManager::Instance() { return g_promptManager->get(); }

void PromptManager::OnEnable() {
  if (!*g_promptManager) *g_promptManager = Ref<PromptManager>(this);
}

void PromptManager::OnDisable() {
  // Any manager going away clears the registration, even one that was not registered: the next one
  // enabled takes over.
  g_promptManager->Reset();
}

void PromptManager::PullPrompt(glm::vec3 start, glm::vec3 offset, float time) {
  if (PullPromptV2* prompt = pullPrompt.get()) {
    prompt->ChangeStartOffsetPoint(start, offset, time);
  } else {
    log::Warning("PromptManager on {} has no pull prompt to show", Path());
  }
}

void PromptManager::EndPullPrompt() {
  if (PullPromptV2* prompt = pullPrompt.get()) prompt->EndPrompt();
}

KAVEL_COMPONENT(PromptManager) {
  FIELD(pullPrompt);
  OPERATION(PullPrompt);
  OPERATION(EndPullPrompt);
}

}  // namespace kavel
