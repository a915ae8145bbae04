/*
 * Keeps the lit and tapped state of a note and tells its game about taps and misses. LightUp opens
 * a round by clearing wasTapped, OnTap may set it, and UnlightUp closes the round and reads it to
 * decide on a miss. Without a game both reports go nowhere.
 */
#include "minigames/rhythm/generic_rhythm_note.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "minigames/rhythm/generic_rhythm_game.h"

namespace kavel {

void GenericRhythmNote::OnTap() {
  GenericRhythmGame* rhythmGame = game.get();
  if (!rhythmGame || !rhythmGame->IsActiveAndEnabled()) return;
  if (!IsHighlighted()) {
    log::Info("Tapped {} but not highlighted", Name());
    return;
  }
  log::Info("Tapped {} whilst highlighted", Name());
  // Set before the game judges the tap, so a lit note whose tap the game turns down still does not
  // count as missed.
  wasTapped = true;
  rhythmGame->OnTapNote(Ref<GenericRhythmNote>(this));
}

void GenericRhythmNote::SetRythmGame(Ref<GenericRhythmGame> rhythmGame) { game = rhythmGame; }

void GenericRhythmNote::ReactToCorrectNote() { onCorrectNote(); }

void GenericRhythmNote::InstantiatePrefab(TemplateRef prefab) {
  std::shared_ptr<Template> stored = prefab.LoadNow();
  if (!stored || !stored->Root()) {
    log::Error("{}: cannot copy the template \"{}\"", Path(), prefab.Key());
    return;
  }
  const glm::vec3 at = transform().position();
  Object* copy = Object::Copy(*stored->Root(), &object());
  copy->transform().SetPosition(at);
  // glm takes w first, so this is the identity rotation.
  copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

void GenericRhythmNote::ReflectHighlightStatus(bool /*value*/) {}

void GenericRhythmNote::PreLightUp(float /*percentage*/, float /*duration*/) {}

void GenericRhythmNote::LightUp() {
  log::Info("Getting {} ready for Tapped, IsHighlighted = true", Name());
  SetIsHighlighted(true);
  wasTapped = false;
}

void GenericRhythmNote::SetIsHighlighted(bool value) {
  _isHighlighted = value;
  // Kept to undo a move the hook makes during the call; motion it starts for later frames is not
  // covered.
  const glm::vec3 at = transform().localPosition();
  ReflectHighlightStatus(value);
  transform().SetLocalPosition(at);
}

void GenericRhythmNote::UnlightUp() {
  log::Info("Unlighting {}, Tapped? {}", Name(), wasTapped);
  // The note goes out before the miss is reported, so handlers of the miss find it unlit.
  SetIsHighlighted(false);
  if (wasTapped) return;
  log::Info("Missed a note! {}", Name());
  if (GenericRhythmGame* rhythmGame = game.get()) rhythmGame->OnMissedNote(Ref<GenericRhythmNote>(this));
}

KAVEL_COMPONENT(GenericRhythmNote) {
  FIELD(onCorrectNote);
  FIELD(game);
  FIELD(_isHighlighted);
  FIELD(wasTapped);
  OPERATION(OnTap);
  OPERATION(SetRythmGame);
  OPERATION(ReactToCorrectNote);
  OPERATION(InstantiatePrefab);
}

}  // namespace kavel
