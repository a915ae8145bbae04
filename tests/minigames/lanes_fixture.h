#pragma once
// What the tests of the games built on the lyre's lanes set up alike.
#include <string>

#include "engine/animation/animator.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "minigames/stave/music_note_spawner.h"
#include "minigames/stave/musical_note.h"

namespace kavel::fixtures {

/// An animator on `o` whose one state, "Frets", plays a clip that carries the object's x from -3 (time 0)
/// to 3 (time 1) at speed 0: the game picks the time to stand the player at a lane.
inline Animator* AddFretsAnimator(Object* o) {
  auto* animator = o->AddComponent<Animator>();
  AnimationClip frets;
  frets.name = "Frets";
  frets.length = 1;
  ClipCurve x;
  x.component = "Transform";
  x.field = "position";
  x.keys = {{0, -3}, {1, 3}};
  frets.curves.push_back(x);
  AnimatorState state;
  state.name = "Frets";
  state.clip = "Frets";
  state.speed = 0;
  AnimatorLayer layer;
  layer.states.push_back(state);
  animator->controller.clips.push_back(frets);
  animator->controller.layers.push_back(layer);
  return animator;
}

/// A stave that notes fly from, under `parent` at (-5, 3), its box 3 by 2, with its note template; active.
inline MusicNoteSpawner* AddNoteStave(Object* parent, const std::string& name) {
  Object* o = Object::Create(name, parent);
  o->transform().SetLocalPosition({-5, 3, 0});
  o->SetActive(false);
  o->AddComponent<BoxCollider2D>()->size = {3, 2};
  auto* spawner = o->AddComponent<MusicNoteSpawner>();
  Object* note = Object::Create("Note", o);
  note->SetActive(false);
  auto* musical = note->AddComponent<MusicalNote>();
  musical->noteRenderer = Object::Create("Picture", note)->AddComponent<SpriteRenderer>();
  spawner->notePrefab = musical;
  o->SetActive(true);
  return spawner;
}

}  // namespace kavel::fixtures
