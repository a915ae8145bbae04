#include "core/narration/thought_spawner.h"

#include "engine/camera/camera.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/text/localisation.h"
#include "engine/text/text_base.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
constexpr const char* kDialogueTable = "Dialogue";
constexpr glm::vec2 kTruthViewport{0.8f, 0.8f};  ///< where truths land: the upper right
constexpr glm::vec2 kLieViewport{0.3f, 0.3f};    ///< where lies land: towards the lower left
}  // namespace

void ThoughtSpawner::HandleStudioMarker(std::string name) {
  if (name.starts_with("Lie:"))
    SpawnLie();
  else if (name.starts_with("Truth:"))
    SpawnTruth();
}

void ThoughtSpawner::SpawnTruth() { Spawn(truths, truthIndex, kTruthViewport); }
void ThoughtSpawner::SpawnLie() { Spawn(lies, lieIndex, kLieViewport); }

Object* ThoughtSpawner::Spawn(const std::vector<std::string>& keys, int& index, glm::vec2 viewport) {
  if (keys.empty()) return nullptr;
  const int count = static_cast<int>(keys.size());
  // Stage data may shorten a list while the song plays: the index is brought back into it first.
  if (index < 0 || index >= count) index = 0;
  const std::string& key = keys[static_cast<size_t>(index)];
  index = (index + 1) % count;

  if (!stored_) stored_ = thoughtTemplate.LoadNow();
  if (!stored_ || !stored_->Root()) {
    log::Error("{}: ThoughtSpawner has no thought template to copy ({})", Path(),
               thoughtTemplate.IsSet() ? thoughtTemplate.Key() : std::string("none set"));
    stored_.reset();
    return nullptr;
  }
  // Copied inactive, so that nothing in the copy runs before its text and place are set.
  Object* copy = Object::Copy(*stored_->Root(), nullptr);
  copy->SetActive(false);
  copy->transform().SetPosition(object().transform().position());
  copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (text::TextBase* t = copy->GetComponentInChildren<text::TextBase>(true))
    t->SetText(text::Localize(kDialogueTable, key));
  else
    log::Warning("{}: the thought template {} has no text", Path(), thoughtTemplate.Key());
  copy->SetActive(true);

  if (Camera* camera = Camera::Main()) {
    const glm::vec3 there = camera->ViewportToWorldPoint(glm::vec3(viewport, 0));
    const glm::vec3 to(there.x, there.y, copy->transform().position().z);
    tween::Jump(*copy, to, kJumpHeight, 1, kJumpSeconds);
  }
  return copy;
}

KAVEL_COMPONENT(ThoughtSpawner) {
  FIELD(truths);
  FIELD(lies);
  FIELD(thoughtTemplate);
  OPERATION(HandleStudioMarker);
  OPERATION(SpawnTruth);
  OPERATION(SpawnLie);
}

}  // namespace kavel
