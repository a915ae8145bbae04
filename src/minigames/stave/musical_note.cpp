#include "minigames/stave/musical_note.h"

#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "minigames/stave/music_note_spawner.h"

namespace kavel {

void MusicalNote::OnEnable() { startTime = clock::Time(); }

void MusicalNote::Update() {
  if (!isFloating) return;
  SpriteRenderer* picture = noteRenderer.get();
  // On the note's own object the float would undo the note's own flights; the picture is a child.
  if (!picture || &picture->object() == &object()) return;
  const double t = (clock::Time() - startTime) * floatFrequency;
  picture->transform().SetLocalPosition(glm::vec3(-floatMagnitude.x * static_cast<float>(std::cos(t)),
                                                  floatMagnitude.y * static_cast<float>(std::sin(2 * t)), 0));
}

void MusicalNote::TapNote() {
  if (evaporating_) return;
  onTapHandler(Ref<MusicalNote>(this));
  Evaporate();
}

void MusicalNote::Evaporate() {
  // A pop may reach a note that a tap has already burst, or the other way round: one burst is enough, and
  // a second would play the effect again from wherever it drifted.
  if (evaporating_) return;
  evaporating_ = true;
  if (ParticleSystem* effect = evaporateParticles.get()) {
    const SpriteRenderer* picture = noteRenderer.get();
    if (picture) {
      Color a = effect->startColor.min, b = effect->startColor.max;
      effect->startColor = RandomColor(Color(glm::vec3(picture->color), a.w * a.w),
                                       Color(glm::vec3(picture->color), b.w * b.w));
    }
    Object& puff = effect->object();
    const bool wasActive = puff.ActiveInHierarchy();
    puff.SetActive(true);
    if (wasActive && !effect->isEmitting()) effect->Play();
    // Left beside the note rather than at the top of the scene, so that it goes with the stage.
    if (puff.Parent() == &object() || puff.IsChildOf(object())) puff.SetParent(object().Parent(), true);
    detachedEffect_ = &puff;
    if (SpriteRenderer* p = noteRenderer.get()) p->SetEnabled(false);
  } else {
    Object::Destroy(&object());
  }
  if (MusicNoteSpawner* stave = spawner.get()) stave->RemoveNote(Ref<MusicalNote>(this));
}

void MusicalNote::EvaporationComplete() {
  if (Object* puff = detachedEffect_.get()) Object::Destroy(puff);
  if (ParticleSystem* effect = evaporateParticles.get()) Object::Destroy(&effect->object());
  Object::Destroy(&object());
}

void MusicalNote::OnDestroy() {
  // A stave that is switched off destroys its notes mid-burst; their effects must not outlive them.
  if (Object* puff = detachedEffect_.get())
    if (!puff->IsDestroyed()) Object::Destroy(puff);
}

KAVEL_COMPONENT(MusicalNote) {
  FIELD(evaporateParticles);
  FIELD(noteRenderer);
  FIELD(noteIndex);
  FIELD(noteSequence);
  FIELD(spawner);
  FIELD(onTapHandler);
  FIELD(isFloating);
  FIELD(floatFrequency);
  FIELD(floatMagnitude);
  FIELD(startTime);
  OPERATION(TapNote);
  OPERATION(Evaporate);
  OPERATION(EvaporationComplete);
}

}  // namespace kavel
