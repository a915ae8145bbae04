#pragma once
// One tappable note of a rhythm game. The game lights it (LightUp) when its marker comes; a tap on it
// while it is lit is handed to the game, which accepts one tap per tune step. A note that goes out (see
// UnlightUp) without having been tapped is reported missed. Subclasses show the highlight and the
// announcement through three hooks; a plain note, once lit, stays lit.
//
//   - name: Low String
//     Selectable: {deselectOnUp: true, onSelected: [".:AnimatorRhythmNote OnTap"]}
//     AnimatorRhythmNote: {onCorrectNote: ["Pluck:AudioSource PlayOneShot"]}
#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class GenericRhythmGame;

class GenericRhythmNote : public Component {
 public:
  EventList<> onCorrectNote;    ///< a tap on this note was accepted
  Ref<GenericRhythmGame> game;  ///< set by the game when it is enabled, or by SetRythmGame
  bool _isHighlighted = false;  ///< lit, and can be tapped (set it through SetIsHighlighted)
  bool wasTapped = false;       ///< tapped while lit, since it was last lit

  /// Bound to the tap on the note.
  void OnTap();
  void SetRythmGame(Ref<GenericRhythmGame> rhythmGame);
  /// Invokes onCorrectNote.
  void ReactToCorrectNote();
  /// Copies a stored template at the note's world position, unturned, as a child of the note (for effects
  /// bound to the note's events).
  void InstantiatePrefab(TemplateRef prefab);

  /// Shows the highlight state. Base: nothing.
  virtual void ReflectHighlightStatus(bool value);
  /// Announces the note; `percentage` (0..1) of the way to lit, over `duration` seconds. Base: nothing.
  virtual void PreLightUp(float percentage, float duration);
  /// Lights the note. Base: highlights it and forgets an earlier tap.
  virtual void LightUp();

  bool IsHighlighted() const { return _isHighlighted; }

 protected:
  /// Stores the state and shows it; no highlight display may move the note.
  void SetIsHighlighted(bool value);
  /// Ends the highlight, and reports the note missed to the game when it was not tapped.
  void UnlightUp();
};

}  // namespace kavel
