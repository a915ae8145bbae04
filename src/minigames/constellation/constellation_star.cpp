#include "minigames/constellation/constellation_star.h"

#include <algorithm>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_source.h"

namespace kavel {
namespace {

// Where a world point lies in the space that the line keeps its points in.
glm::vec3 InLineSpace(const LineRenderer& line, glm::vec3 world) {
  return line.useWorldSpace ? world : line.transform().InverseTransformPoint(world);
}

}  // namespace

void ConstellationStar::Start() { EnsureStarted(); }

void ConstellationStar::EnsureStarted() {
  if (started_) return;
  started_ = true;
  originalScale = transform().localScale();
  ShowLine(false);
}

void ConstellationStar::ShowLine(bool shown) {
  LineRenderer* l = line.get();
  if (!l) return;
  Object& holder = l->object();
  // Deactivating the star's own object, or one above it, would take the star away with its line.
  if (&holder == &object() || object().IsChildOf(holder)) {
    l->SetEnabled(shown);
    return;
  }
  if (shown) l->SetEnabled(true);
  holder.SetActive(shown);
}

void ConstellationStar::Pulse(float magnitude, float duration) {
  SpriteRenderer* s = sparkle.get();
  if (!s) return;
  pulse_.Kill(true);
  pulse_ =
      tween::PunchScale(s->object(), glm::vec3(magnitude), duration, kVibrato, kElasticity).SetOwner(this);
}

void ConstellationStar::PunchScale() {
  EnsureStarted();
  // A grow or shrink under way (or still waiting for a shake) is finished at once: the shake is about the
  // size the star was going to.
  punch_.Kill(true);
  if (scale_.IsActive()) {
    scale_.Kill();
    transform().SetLocalScale(scaleTarget_);
  }
  punch_ =
      tween::PunchScale(object(), originalScale * 2.f, kScaleSeconds, kVibrato, kElasticity).SetOwner(this);
}

void ConstellationStar::ScaleTo(glm::vec3 to) {
  scale_.Kill();
  scaleTarget_ = to;
  scale_ = tween::Scale(object(), to, kScaleSeconds).SetEase(Ease::OutElastic).SetOwner(this);
  // A shake under way is let finish (it ends on the size it began from); the grow or shrink follows it.
  if (punch_.IsActive()) scale_.SetDelay(std::max(0.f, punch_.Duration() - punch_.Elapsed()));
}

void ConstellationStar::Select(Ref<ConstellationStar> previousStar) {
  EnsureStarted();
  ScaleTo(originalScale * kSelectedScale);
  if (ConstellationStar* previous = previousStar.get()) {
    if (LineRenderer* l = previous->line.get()) {
      previous->EnsureStarted();
      previous->ShowLine(true);
      const glm::vec3 from = previous->transform().position();
      const glm::vec3 to = transform().position();
      l->SetPositionCount(2);
      l->SetPosition(0, InLineSpace(*l, from));
      l->SetPosition(1, InLineSpace(*l, from));
      // A line drawn again after the figure started over begins afresh, not from where it stood.
      previous->drawing_.Kill();
      Ref<LineRenderer> drawn(l);
      previous->drawing_ = tween::To(
                               l, [drawn] { return drawn ? drawn->GetPosition(1) : glm::vec3(0); },
                               [drawn](glm::vec3 p) {
                                 if (drawn) drawn->SetPosition(1, p);
                               },
                               InLineSpace(*l, to), glm::distance(from, to))
                               .SetOwner(previous);
    }
  }
  if (AudioSource* sound = selectSound.get()) sound->Play();
  log::Info("Star {} selected after {}", Name(), previousStar ? previousStar->Name() : std::string("None"));
}

void ConstellationStar::Deselect() {
  EnsureStarted();
  ScaleTo(originalScale);
}

KAVEL_COMPONENT(ConstellationStar) {
  FIELD(sparkle);
  FIELD(line);
  FIELD(selectSound);
  FIELD(originalScale);
  OPERATION(Pulse);
  OPERATION(PunchScale);
  OPERATION(Select);
  OPERATION(Deselect);
}

}  // namespace kavel
