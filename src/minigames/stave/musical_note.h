#pragma once
// One note of a stave: it may float in a small figure of eight, answers a tap, and evaporates into
// particles of its own colour. The stave (MusicNoteSpawner) sets its pitch, its column and its tap event
// when it makes it from its template.
//
//   - name: Note
//     active: false                      # a template, copied by the stave
//     MusicalNote: {noteRenderer: Picture, evaporateParticles: Puff, spawner: .., isFloating: true,
//                   floatMagnitude: [0.06, 0.05, 0]}
//     Selectable: {onSelected: [".:MusicalNote TapNote"]}
//     CircleCollider2D: {radius: 0.5}
//     children:
//       - {name: Picture, SpriteRenderer: {sprite: art/promises/note}}   # what floats: never the root
//       - name: Puff
//         active: false
//         ParticleSystem: {looping: false, stopAction: Callback, ...}
//         ParticleSystemStoppedCallback: {onStoppedCallback: ["..:MusicalNote EvaporationComplete"]}
#include <glm/glm.hpp>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class MusicNoteSpawner;

class MusicalNote : public Component {
 public:
  Ref<ParticleSystem> evaporateParticles;  ///< optional: the evaporation effect, a child of the note
  Ref<SpriteRenderer> noteRenderer;        ///< the note's picture; it is what floats
  int noteIndex = 0;                       ///< its pitch row, 0 at the bottom (set by the stave)
  int noteSequence = 0;                    ///< its column: notes on the stave when it came (set by the stave)
  Ref<MusicNoteSpawner> spawner;           ///< optional: the stave it leaves when it evaporates
  EventList<Ref<MusicalNote>> onTapHandler;  ///< on a tap, with this note (set by the stave)
  bool isFloating = false;                   ///< the picture floats
  float floatFrequency = 1;                  ///< radians per second
  glm::vec3 floatMagnitude{1, 1, 1};         ///< world units: the figure's half-width (x) and half-height (y)
  double startTime = 0;                      ///< game seconds at which the note was enabled

  /// Fires onTapHandler with this note, then evaporates it. A note already evaporating takes no more taps.
  void TapNote();
  /// Bursts into particles of the picture's colour and hides the picture; without an effect the note is
  /// destroyed at once. A note that has begun to evaporate does not do so twice.
  void Evaporate();
  /// Destroys the particles' object, when there is one, and the note's (bound to the effect's end).
  void EvaporationComplete();
  bool Evaporating() const { return evaporating_; }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool evaporating_ = false;
  /// The effect once it has left the note: it goes with the note, should the note go before it ends.
  Ref<Object> detachedEffect_;
};

}  // namespace kavel
