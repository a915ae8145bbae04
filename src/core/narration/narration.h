#pragma once
// Narration panels: an interface panel that tells the story one line at a time. Stage data opens a panel
// by activating its object; the panel's button, bound to AdvanceNarration, moves on a line. While a panel
// is open the avatar does not walk. After the last line the panel fades out, deactivates itself, sends
// "NarrativeEnded" to its state machine and invokes onComplete.
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"
#include "engine/text/text_base.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace kavel {

/// Ties a scene object to one line of the Narration on the same object: `target` is shown while that
/// line is current and hidden otherwise.
class NarrationLineObject : public Component {
 public:
  std::string lineKey;  ///< one of the keys in the panel's lines
  Ref<Object> target;
};

/// A panel whose lines are keys of the string table "Dialogue". It plays the narration sounds, fades its
/// images and button in and out, and shows one line object per line.
class Narration : public Component {
 public:
  static constexpr float FADE_DURATION = 0.75f;  ///< seconds, of the fade-in and of the fade-out

  std::vector<std::string> lines;  ///< keys of table "Dialogue", in display order
  EventList<> onComplete;          ///< once the panel has closed
  Ref<StateMachine> stateMachine;  ///< may be empty; receives "NarrativeEnded" once the panel has closed

  /// The button's press. Ignored while the panel fades in or out.
  void AdvanceNarration();

  // For tests and tools.
  int NarrationIndex() const { return narrationIndex; }
  bool AdvancementPrevented() const { return _preventMyAdvancement; }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void FindInterfaceElements();
  int LineIndexOf(const std::string& key) const;
  void ShowCurrentLine();
  void SetAlpha(float alpha);
  Routine FadeIn();
  Routine FadeOut();

  int narrationIndex = 0;
  Ref<text::TextBase> gui;
  std::vector<Ref<ui::Image>> gradients;
  Ref<ui::Button> button;
  Ref<ui::Image> arrow;
  bool _preventMyAdvancement = false;
  std::vector<Ref<NarrationLineObject>> lineObjects;
  RoutineHandle fadeIn_;
  bool fadingOut_ = false;
};

/// A panel whose lines are the texts themselves: no table, no sounds, no line objects, one faded image.
/// Presses during its fade-in advance the lines; those during its fade-out are ignored.
class NonLocale_Narration : public Component {
 public:
  static constexpr float FADE_DURATION = 0.75f;  ///< seconds

  std::vector<std::string> lines;  ///< the texts, in display order
  EventList<> onComplete;
  Ref<StateMachine> stateMachine;

  void AdvanceNarration();

  int NarrationIndex() const { return _narrationIndex; }

 private:
  void OnEnable() override;
  void OnDisable() override;

  void ShowCurrentLine();
  void SetAlpha(float alpha);
  Routine FadeIn();
  Routine FadeOut();

  int _narrationIndex = 0;
  Ref<text::TextBase> _gui;
  Ref<ui::Image> _gradient;
  Ref<ui::Button> _button;
  Ref<ui::Image> _arrow;
  bool fadingOut_ = false;
  RoutineHandle fadeIn_;
};

/// Plays the narration-complete sound of the InteractionSounds instance, for stage data.
class NarrationSounds : public Component {
 public:
  void PlayNarrationCompleteSound();
};

/// A chapter's intro: the keys of table "Dialogue" that a narrator shows for it.
struct ChapterIntros : Record {
  std::string chapterName;
  std::vector<std::string> introTexts;
};

/// Fills a Narration with a chapter's intro lines and opens it.
class BasicIntroTextAlternator : public Component {
 public:
  Ref<Narration> myNarrator;
  std::string myChapter;         ///< the chapter last asked for
  Ref<ParticleSystem> myParts1;  ///< the intro scene's two particle systems
  Ref<ParticleSystem> myParts2;
  std::vector<ChapterIntros> myChapterIntros;

  void LoadChapterIntoNarratorAndStart(std::string ChapterName);
  /// Stops both systems' emission (what is out lives on) and lets their particles fall, the second
  /// faster: gravity 2 and 3.3 times the physics gravity.
  void GravityParticles();
};

}  // namespace kavel
