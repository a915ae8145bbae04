#include "minigames/ribs/rythm_game.h"

#include <fmt/format.h>

#include "engine/camera/camera.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_skin.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "minigames/rhythm/generic_rhythm_note.h"

namespace kavel {

namespace {
/// The jiggle sequence, lowest pair first; rib 1 closes it.
constexpr int kSequence[] = {6, 7, 4, 5, 2, 3, 0};
constexpr int kSequenceLast = 1;
}  // namespace

void RythmGame::OnEnable() {
  GenericRhythmGame::OnEnable();
  hasResizedRibs = false;
}

bool RythmGame::IsNoteMarker(std::string markerName) { return markerName.starts_with(kNotePrefix); }

void RythmGame::OnNoteMarker(int ribIndex) {
  if (!hasResizedRibs) {
    WidenRibTapAreas();
    hasResizedRibs = true;
  }
  Jiggle(ribIndex, kJiggleSeconds);
}

GenericRhythmNote* RythmGame::NoteAt(int rib) const {
  GenericRhythmNote* note =
      rib >= 0 && rib < static_cast<int>(notes.size()) ? notes[static_cast<size_t>(rib)].get() : nullptr;
  if (!note) log::Error("{}: there is no rib {} ({} notes)", Path(), rib, notes.size());
  return note;
}

void RythmGame::WidenRibTapAreas() {
  GenericRhythmNote* first = notes.empty() ? nullptr : notes.front().get();
  auto* capsule = first ? first->GetComponent<CapsuleCollider2D>() : nullptr;
  if (!capsule) {
    log::Warning("{}: the first rib has no capsule collider, so no tap area is widened", Path());
    return;
  }
  Camera* camera = Camera::Main();
  if (!camera) {
    log::Warning("{}: there is no main camera to measure the ribs with, so no tap area is widened", Path());
    return;
  }
  const glm::vec2 size = capsule->size;
  const glm::vec3 at = first->transform().position();
  const glm::vec3 along(size.x, 0, 0);
  const float width = camera->WorldToScreenPoint(at + along).x - camera->WorldToScreenPoint(at - along).x;
  log::Info("Rib {} screen width is {}", first->Name(), width);
  // A rib of no width (or a camera that mirrors the world) gives no factor that could widen it sensibly.
  if (!(width > 0)) return;
  const float factor = kMinimumRibSpan / width;
  if (factor <= 1) return;
  for (const Ref<GenericRhythmNote>& note : notes)
    if (GenericRhythmNote* n = note.get())
      if (auto* c = n->GetComponent<CapsuleCollider2D>()) c->size = size * factor;
}

void RythmGame::Jiggle(int rib, float seconds) {
  GenericRhythmNote* note =
      rib >= 0 && rib < static_cast<int>(notes.size()) ? notes[static_cast<size_t>(rib)].get() : nullptr;
  auto* skin = note ? note->GetComponent<SpriteSkin>() : nullptr;
  Object* bone = skin ? skin->rootBone.get() : nullptr;
  if (!bone) return;
  // A punch ends where it started. One begun while another still swings would start from a swollen
  // bone and leave it so: the running one is finished first, back at the bone's rest.
  tween::Kill(*bone, true);
  tween::PunchScale(*bone, glm::vec3(kJiggleAmount), seconds, kJiggleVibrato, 1);
}

void RythmGame::JiggleRibs() { StartRoutine(JiggleSequence()); }

Routine RythmGame::JiggleSequence() {
  for (int rib : kSequence) {
    Jiggle(rib, 3 * kSequenceDelay);
    co_await Seconds(kSequenceDelay);
  }
  Jiggle(kSequenceLast, 3 * kSequenceDelay);
}

Routine RythmGame::WarmUpToNote(int noteIndex, float timeUntilRib) {
  float gap = kShortWaveGap;
  if (timeUntilRib > kWaveLead) {
    co_await Seconds(timeUntilRib - kWaveLead);
    gap = kWaveGap;
  }
  if (noteIndex < 0 || noteIndex >= static_cast<int>(tuneIndexes.size())) {
    log::Error("{}: the tune has no entry {} ({} entries), so no wave runs", Path(), noteIndex,
               tuneIndexes.size());
    co_return;
  }
  // The wave runs along the rib's side of the ribcage: up from below towards the upper ribs, down from
  // above towards the lower ones.
  const int rib = tuneIndexes[static_cast<size_t>(noteIndex)];
  const int count = static_cast<int>(notes.size());
  int nearRib = rib - 2, farRib = rib - 4;
  if (rib < 4 || rib < count - 4) {
    nearRib = rib + 2;
    farRib = rib + 4;
    if (farRib >= count) farRib = rib % 2 != 0 ? rib + 1 : rib + 3;
  }
  if (GenericRhythmNote* far = NoteAt(farRib)) far->PreLightUp(0.5f, 0.05f);
  co_await Seconds(gap);
  if (GenericRhythmNote* near = NoteAt(nearRib)) near->PreLightUp(1, 0.05f);
}

void RythmGame::CheckRibs(std::vector<DataFault>& faults) const {
  if (static_cast<int>(notes.size()) < kMinimumNotes)
    faults.push_back(
        {"notes", fmt::format("the ribcage has {} ribs; the waves and the jiggle need at least {}",
                              notes.size(), kMinimumNotes)});
}

KAVEL_COMPONENT(RythmGame) {
  BASE(GenericRhythmGame);
  FIELD(hasResizedRibs);
  OPERATION(JiggleRibs);
  CHECK_DATA(CheckRibs);
}

}  // namespace kavel
