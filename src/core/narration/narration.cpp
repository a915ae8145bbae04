/*
 * Runs two kinds of narration panel from opening to closing, with the helpers that feed them.
 * Enabling a panel raises the counter that holds the avatar, resets the index, finds the button
 * and its arrow and, if there are lines, starts FadeIn, which shows the first one. Each accepted
 * press adds one to the index and calls ShowCurrentLine, which shows that line or, past the last,
 * starts FadeOut; that ends in Close. Index and fading flag are shared by the button's calls and
 * the routines, so OnEnable resets them before a routine starts.
 */
#include "core/narration/narration.h"

#include <algorithm>

#include "core/actors/avatar_input_controller.h"
#include "core/narration/interaction_sounds.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/localisation.h"

namespace kavel {
namespace {

constexpr const char* kDialogueTable = "Dialogue";
constexpr const char* kNarrativeEnded = "NarrativeEnded";

ui::Button* FindButton(Object& root) { return root.GetComponentInChildren<ui::Button>(false); }

/// The first image on the button's object or below it that is not the button's own: the arrow drawn on
/// it. Keeps `arrow` when none qualifies.
void FindArrow(ui::Button& button, Ref<ui::Image>& arrow) {
  for (ui::Image* image : button.object().GetComponentsInChildren<ui::Image>(false)) {
    if (&image->object() == &button.object()) continue;
    arrow = image;
    return;
  }
}

void LogArrow(const Ref<ui::Image>& arrow) {
  log::Info("The arrow we found was: {}", arrow ? arrow->Name() : std::string("None"));
}

void SetImageAlpha(ui::Image& image, float alpha) { image.color.w = alpha; }

/// Gives the alpha to the normal, highlighted and selected colours of the button and to its arrow; the
/// pressed and disabled colours, the multiplier and the fade duration stay as they are.
void SetButtonAlpha(ui::Button* button, ui::Image* arrow, float alpha) {
  if (!button) return;
  button->colors.normalColor.w = alpha;
  button->colors.highlightedColor.w = alpha;
  button->colors.selectedColor.w = alpha;
  if (arrow) SetImageAlpha(*arrow, alpha);
}

text::TextBase* FindText(Object& root) { return root.GetComponentInChildren<text::TextBase>(true); }

void WarnNoText(const Component& panel) {
  log::Warning("No text component was found in the narration panel {}", panel.Name());
}

// The machine and then the listeners hear of the end after the panel is off. Told earlier, a
// listener that reopened the panel would have it shut again by the deactivation here.
void Close(Component& panel, const Ref<StateMachine>& stateMachine, const EventList<>& onComplete) {
  // Deactivating runs the disabling step (the counter goes down) and stops the panel's routines once
  // the one running this reaches its next wait; it has none left.
  panel.object().SetActive(false);
  if (StateMachine* machine = stateMachine.get()) machine->TriggerByLabel(kNarrativeEnded);
  onComplete();
}

}  // namespace

// ---- Narration ---------------------------------------------------------------------------------------

void Narration::OnEnable() {
  // Counted before the return for empty lines, because OnDisable takes one off in every case and
  // the two must balance.
  AvatarInputController::IncrementPreventCounter();
  narrationIndex = 0;
  // FadeOut leaves both flags set when it closes the panel, and a panel disabled in mid-fade keeps
  // them too. Without this reset a reopened panel would ignore its button.
  _preventMyAdvancement = false;
  fadingOut_ = false;
  FindInterfaceElements();
  if (lines.empty()) return;
  if (InteractionSounds* sounds = InteractionSounds::Instance()) sounds->PlayStartNarrationSound();
  fadeIn_ = StartRoutine(FadeIn());
}

void Narration::OnDisable() { AvatarInputController::DecrementPreventCounter(); }

void Narration::Start() {
  log::Info("Currently selected locale is {}", text::SelectedLocale().DisplayName());
}

void Narration::FindInterfaceElements() {
  if (ui::Button* found = FindButton(object())) {
    button = found;
    FindArrow(*found, arrow);
  } else {
    button.Reset();
  }
  LogArrow(arrow);

  gradients.clear();
  for (ui::Image* image : object().GetComponentsInChildren<ui::Image>(false)) {
    // The arrow is faded together with the button in SetButtonAlpha, so it is kept out of the
    // gradients.
    if (image == arrow.get()) continue;
    gradients.emplace_back(image);
    log::Info("Narration adding gradient {}", image->Name());
  }

  // Runs parallel to `lines`: entry i belongs to line i and stays empty when no line object names
  // that key. It is rebuilt at each enabling, since the lines may have been replaced in between.
  lineObjects.assign(lines.size(), Ref<NarrationLineObject>());
  for (NarrationLineObject* line : object().GetComponents<NarrationLineObject>()) {
    int index = LineIndexOf(line->lineKey);
    if (index >= 0) lineObjects[static_cast<size_t>(index)] = line;
  }
}

// Gives the first match: with lines {a, b, a}, "a" gives 0, "b" gives 1 and "c" gives -1. An empty
// key never matches, even if a line is empty.
int Narration::LineIndexOf(const std::string& key) const {
  if (key.empty()) return -1;
  auto it = std::find(lines.begin(), lines.end(), key);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

void Narration::SetAlpha(float alpha) {
  for (const Ref<ui::Image>& image : gradients)
    if (ui::Image* i = image.get()) SetImageAlpha(*i, alpha);
  SetButtonAlpha(button.get(), arrow.get(), alpha);
}

void Narration::ShowCurrentLine() {
  // The targets are switched before the check for the end, so that at an index past the last line
  // all of them are hidden, the last line's included.
  for (size_t i = 0; i < lineObjects.size(); ++i) {
    NarrationLineObject* line = lineObjects[i].get();
    if (!line) continue;
    if (Object* target = line->target.get()) target->SetActive(static_cast<int>(i) == narrationIndex);
  }
  if (narrationIndex >= static_cast<int>(lines.size())) {
    // A further call at the end must not start a second fade, which would close the panel and fire
    // onComplete twice.
    if (!fadingOut_) StartRoutine(FadeOut());
    return;
  }
  std::string line = text::Localize(kDialogueTable, lines[static_cast<size_t>(narrationIndex)]);
  if (text::TextBase* t = gui.get()) t->SetText(std::move(line));
}

void Narration::AdvanceNarration() {
  if (_preventMyAdvancement) return;
  // With three lines the first two presses give index 1 and 2 and the advance sound; the third
  // gives 3, which plays the completion sound and starts the fade-out in ShowCurrentLine.
  ++narrationIndex;
  if (InteractionSounds* sounds = InteractionSounds::Instance()) {
    if (narrationIndex < static_cast<int>(lines.size()))
      sounds->PlayAdvanceNarrationSound();
    else
      sounds->PlayCompleteNarrationSound();
  }
  ShowCurrentLine();
}

Routine Narration::FadeIn() {
  if (!gui) {
    if (text::TextBase* found = FindText(object())) gui = found;
  }
  // Without a text the panel stays open and unfaded. Advancement is not blocked on this path, so
  // presses still count towards the end.
  if (!gui) {
    WarnNoText(*this);
    co_return;
  }
  gui->SetText("");
  ShowCurrentLine();
  double start = clock::Time();
  _preventMyAdvancement = true;
  // Progress follows the clock, not the number of frames: 0.3 seconds in, alpha is 0.3 / 0.75 =
  // 0.4. Only images and button colours fade; the text is there from the start.
  for (double elapsed = 0; elapsed < FADE_DURATION; elapsed = clock::Time() - start) {
    SetAlpha(static_cast<float>(elapsed / FADE_DURATION));
    co_await NextFrame();
  }
  // The last step of the loop stops short of 1: finish fully shown.
  SetAlpha(1);
  _preventMyAdvancement = false;
}

Routine Narration::FadeOut() {
  fadingOut_ = true;
  // Stays set after the fade, until the next OnEnable clears it.
  _preventMyAdvancement = true;
  fadeIn_.Stop();
  if (text::TextBase* t = gui.get()) t->SetText("");
  double start = clock::Time();
  for (double elapsed = 0; elapsed < FADE_DURATION; elapsed = clock::Time() - start) {
    SetAlpha(1.f - static_cast<float>(elapsed / FADE_DURATION));
    co_await NextFrame();
  }
  // The loop may end with a little alpha left, which no longer matters as Close deactivates the
  // object.
  Close(*this, stateMachine, onComplete);
}

KAVEL_COMPONENT(Narration) {
  FIELD(lines);
  FIELD(onComplete);
  FIELD(stateMachine);
  OPERATION(AdvanceNarration);
}

// ---- NonLocale_Narration -----------------------------------------------------------------------------

void NonLocale_Narration::OnEnable() {
  AvatarInputController::IncrementPreventCounter();
  _narrationIndex = 0;
  fadingOut_ = false;
  if (ui::Button* found = FindButton(object())) {
    _button = found;
    FindArrow(*found, _arrow);
  } else {
    _button.Reset();
  }
  LogArrow(_arrow);
  if (!lines.empty()) fadeIn_ = StartRoutine(FadeIn());
}

void NonLocale_Narration::OnDisable() { AvatarInputController::DecrementPreventCounter(); }

void NonLocale_Narration::SetAlpha(float alpha) {
  if (ui::Image* image = _gradient.get()) SetImageAlpha(*image, alpha);
  SetButtonAlpha(_button.get(), _arrow.get(), alpha);
}

void NonLocale_Narration::ShowCurrentLine() {
  if (_narrationIndex >= static_cast<int>(lines.size())) {
    if (!fadingOut_) StartRoutine(FadeOut());
    return;
  }
  if (text::TextBase* t = _gui.get()) t->SetText(lines[static_cast<size_t>(_narrationIndex)]);
}

void NonLocale_Narration::AdvanceNarration() {
  // Only the fade-out blocks a press here, unlike in Narration, so the lines can run out while
  // FadeIn is still at work.
  if (fadingOut_) return;
  ++_narrationIndex;
  ShowCurrentLine();
}

Routine NonLocale_Narration::FadeIn() {
  if (!_gui) {
    if (text::TextBase* found = FindText(object())) _gui = found;
  }
  if (!_gui) {
    WarnNoText(*this);
    co_return;
  }
  if (!_gradient) {
    if (ui::Image* found = object().GetComponentInChildren<ui::Image>(true)) _gradient = found;
  }
  _gui->SetText("");
  ShowCurrentLine();
  double start = clock::Time();
  for (double elapsed = 0; elapsed < FADE_DURATION; elapsed = clock::Time() - start) {
    SetAlpha(static_cast<float>(elapsed / FADE_DURATION));
    co_await NextFrame();
  }
  SetAlpha(1);
}

Routine NonLocale_Narration::FadeOut() {
  fadingOut_ = true;
  // With one line, a press 0.3 seconds after opening starts this fade during the fade-in. Left
  // running, FadeIn would write a rising alpha against the falling one and finish at 1.
  fadeIn_.Stop();
  if (text::TextBase* t = _gui.get()) t->SetText("");
  // FadeIn returns before its own search when it finds no text, yet presses can still lead here,
  // so the image may not have been looked up.
  if (!_gradient) {
    if (ui::Image* found = object().GetComponentInChildren<ui::Image>(true)) _gradient = found;
  }
  double start = clock::Time();
  for (double elapsed = 0; elapsed < FADE_DURATION; elapsed = clock::Time() - start) {
    SetAlpha(1.f - static_cast<float>(elapsed / FADE_DURATION));
    co_await NextFrame();
  }
  Close(*this, stateMachine, onComplete);
}

KAVEL_COMPONENT(NonLocale_Narration) {
  FIELD(lines);
  FIELD(onComplete);
  FIELD(stateMachine);
  OPERATION(AdvanceNarration);
}

// ---- Companions --------------------------------------------------------------------------------------

KAVEL_COMPONENT(NarrationLineObject) {
  FIELD(lineKey);
  FIELD(target);
}

void NarrationSounds::PlayNarrationCompleteSound() {
  if (InteractionSounds* sounds = InteractionSounds::Instance()) sounds->PlayCompleteNarrationSound();
}

KAVEL_COMPONENT(NarrationSounds) { OPERATION(PlayNarrationCompleteSound); }

KAVEL_RECORD(ChapterIntros) {
  FIELD(chapterName);
  FIELD(introTexts);
}

void BasicIntroTextAlternator::LoadChapterIntoNarratorAndStart(std::string ChapterName) {
  // Recorded first, so it holds the requested name even when there is no narrator or no such
  // chapter.
  myChapter = std::move(ChapterName);
  Narration* narrator = myNarrator.get();
  if (!narrator) return;
  auto it = std::find_if(myChapterIntros.begin(), myChapterIntros.end(),
                         [&](const ChapterIntros& intro) { return intro.chapterName == myChapter; });
  if (it == myChapterIntros.end()) {
    log::Error("No chapter intro named \"{}\" for the narrator {}", myChapter, narrator->Name());
    return;
  }
  // An open narrator takes the new lines and goes on at its current index.
  narrator->lines = it->introTexts;
  // The lines are in place before this and the activation, because the narrator's OnEnable sizes
  // its line objects by them and starts no fade when they are empty.
  narrator->SetEnabled(true);
  narrator->object().SetActive(true);
}

void BasicIntroTextAlternator::GravityParticles() {
  // Each system is tested on its own, so a missing one does not keep the other from falling.
  if (ParticleSystem* p = myParts1.get()) p->Stop();
  if (ParticleSystem* p = myParts2.get()) p->Stop();
  if (ParticleSystem* p = myParts1.get()) p->gravityModifier = 2;
  if (ParticleSystem* p = myParts2.get()) p->gravityModifier = 3.3f;
}

KAVEL_COMPONENT(BasicIntroTextAlternator) {
  FIELD(myNarrator);
  FIELD(myChapter);
  FIELD(myParts1);
  FIELD(myParts2);
  FIELD(myChapterIntros);
  OPERATION(LoadChapterIntoNarratorAndStart);
  OPERATION(GravityParticles);
}

}  // namespace kavel
