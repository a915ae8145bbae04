/*
 * Reveals, strikes out or restyles text, mostly from routines that do one small step and then wait
 * a tick. In the roll-over fade, `alphas_` is the working state: on each tick `Rebuild` fits it to
 * the current layout, `Fade` raises it and `Push` copies it into the mesh vertices.
 * `currentCharacter` outlives a finished fade, so that text appended later can start where the
 * last fade stopped. `transition` tells `AppendText` whether a fade is running, so the routine has
 * to clear it when it ends.
 */
#include "core/narration/text_transitions.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/text/text_mesh.h"
#include "engine/text/unicode.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
constexpr int kOpaque = 255;
}  // namespace

// ---- TransitionText ----------------------------------------------------------------------------------

int TransitionText::Step() const {
  // Integer division: a spread of 10 gives 25, so a character is opaque on its 11th tick (250,
  // then capped at 255). A spread above 255 divides to 0 and is raised to 1, because with no step
  // at all the fade would never end.
  const int step = RolloverCharacterSpread == 0 ? 0 : kOpaque / RolloverCharacterSpread;
  return step < 2 ? 1 : step;
}

text::TextBase* TransitionText::Rebuild(int alpha) {
  text::TextBase* t = m_TextComponent.get();
  if (!t) return nullptr;
  t->ForceMeshUpdate();
  // `resize` gives `alpha` only to entries it adds; characters already fading keep their value,
  // and a shorter text drops the tail.
  alphas_.resize(t->Layout().characters.size(), alpha);
  return t;
}

void TransitionText::Push(text::TextBase& t) {
  const text::TextLayout& layout = t.Layout();
  std::vector<Vertex>& vertices = t.Vertices();
  for (size_t i = 0; i < layout.characters.size() && i < alphas_.size(); ++i) {
    const text::CharacterInfo& c = layout.characters[i];
    if (!c.visible) continue;
    // Only the alpha of each vertex is replaced, so its colour stays: 255 becomes 1.0, 25 about
    // 0.1.
    const float a = static_cast<float>(alphas_[i]) / kOpaque;
    for (int v = c.firstVertex; v < c.firstVertex + c.vertexCount && v < int(vertices.size()); ++v)
      vertices[static_cast<size_t>(v)].color.w = a;
  }
  t.VerticesChanged();
}

void TransitionText::OnEnable() { Restart(); }

void TransitionText::OnDisable() {
  transition.Stop();
  transition = {};
}

void TransitionText::Restart() {
  transition.Stop();
  currentCharacter = 0;
  StartFade();
}

void TransitionText::StartFade() {
  // On an inactive object the text is set and shown when the object is next activated, which restarts
  // the fade.
  transition = object().ActiveInHierarchy() ? StartRoutine(Fade()) : RoutineHandle{};
}

Routine TransitionText::Fade() {
  text::TextBase* t = Rebuild(0);
  if (!t) {
    transition = {};
    co_return;
  }
  // `start` is the first character not yet finished. After an append to a finished text of 5
  // characters it is 5: characters 0 to 4 are set opaque at once and the rest begin at 0.
  int start = currentCharacter;
  for (size_t i = 0; i < alphas_.size(); ++i) alphas_[i] = static_cast<int>(i) < start ? kOpaque : 0;
  Push(*t);
  bool done = false;
  for (;;) {
    // The text may have changed since the last tick (or its component gone): new characters start unseen.
    t = Rebuild(0);
    if (!t) break;
    // Reached one tick after the last alphas were pushed, so the finished text has been up for a
    // tick before its own colour is set and the routine ends.
    if (done) {
      if (!t->Layout().vertices.empty()) t->color = t->Layout().vertices.front().color;
      break;
    }
    const std::vector<text::CharacterInfo>& chars = t->Layout().characters;
    const int count = static_cast<int>(chars.size());
    const int step = Step();
    // Everything between the finished front and the head brightens together. With a step of 25,
    // the first tick gives character 0 an alpha of 25; the second gives it 50 and character 1 gets
    // 25.
    for (int i = start; i <= currentCharacter && i < count; ++i)
      if (chars[static_cast<size_t>(i)].visible)
        alphas_[static_cast<size_t>(i)] = std::min(alphas_[static_cast<size_t>(i)] + step, kOpaque);
    // The finished characters are those in front that are opaque or have nothing to show. Counting the
    // blank ones too is what lets a text that ends in a space (or holds only spaces) finish at all.
    while (start < count &&
           (alphas_[static_cast<size_t>(start)] >= kOpaque || !chars[static_cast<size_t>(start)].visible))
      ++start;
    // An empty text never finishes: it waits for text to be appended.
    if (count > 0 && start >= count) done = true;
    Push(*t);
    // The head stops on the last character, not past it. Text appended during the fade therefore
    // carries on from there.
    if (currentCharacter + 1 < count) ++currentCharacter;
    // Above a FadeSpeed of 25 the tick would be negative (30 gives -0.05), so it is held at 0.
    co_await Seconds(std::max(0.f, Tick()));
  }
  transition = {};
}

void TransitionText::ChangeText(std::string newText, Color newColor) {
  if (text::TextBase* t = m_TextComponent.get()) {
    t->SetText(std::move(newText));
    t->color = newColor;
  }
  Restart();
}

void TransitionText::AppendText(std::string newText) {
  text::TextBase* t = m_TextComponent.get();
  if (!t) return;
  // Counted before `SetText`, since this is the border between the old characters and the new
  // ones.
  const int noted = text::CharacterCount(t->text);
  t->SetText(t->text + newText);
  // A running fade reaches the new characters by itself. They only have to be hidden now, or they
  // could show until its next tick.
  if (transition) {
    Rebuild(0);
    for (size_t i = static_cast<size_t>(std::max(noted, 0)); i < alphas_.size(); ++i) alphas_[i] = 0;
    Push(*t);
    return;
  }
  // No fade is running: the head steps off the last old character onto the first new one, and
  // `Fade` takes everything before it as opaque.
  ++currentCharacter;
  StartFade();
}

void TransitionText::ClearText() {
  transition.Stop();
  transition = {};
  if (text::TextBase* t = m_TextComponent.get()) t->SetText("");
  alphas_.clear();
  currentCharacter = 0;
}

void TransitionText::FadeOutText(float duration) {
  text::TextBase* t = m_TextComponent.get();
  if (!t) return;
  // The tween goes on after this call returns, so its callbacks hold their own `Ref`. It changes
  // the text's colour and leaves `alphas_` alone.
  Ref<text::TextBase> target(t);
  tween::Fade(
      t, [target] { return target->color; }, [target](Color c) { target->color = c; }, 0.f, duration);
}

KAVEL_COMPONENT(TransitionText) {
  FIELD(m_TextComponent);
  FIELD(FadeSpeed);
  FIELD(RolloverCharacterSpread);
  OPERATION(ChangeText);
  OPERATION(AppendText);
  OPERATION(ClearText);
  OPERATION(FadeOutText);
}

// ---- StrikeThroughText -------------------------------------------------------------------------------

void StrikeThroughText::OnEnable() {
  if (TransitionText* fade = object().GetComponent<TransitionText>()) fade->SetEnabled(false);
  text::TextBase* t = m_TextComponent.get();
  if (!t) {
    log::Warning("{}: StrikeThroughText has no text to strike out", Path());
    return;
  }
  originalText = t->text;
  transition.Stop();
  // The tick is worked out once here; a change of `FadeSpeed` takes effect at the next enabling.
  transition = StartRoutine(StrikeOut(originalText, 0.25f - 0.01f * FadeSpeed));
}

Routine StrikeThroughText::StrikeOut(std::string original, float tick) {
  const int n = text::CharacterCount(original);
  for (int k = 0; k <= n; ++k) {
    text::TextBase* t = m_TextComponent.get();
    if (!t) break;
    // Each step marks the untouched original again, so marks never pile up. Three characters make
    // four texts (k = 0 to 3) with three waits between them.
    t->SetText(text::AddMarkAfterCharacters(original, k));
    if (k < n) co_await Seconds(std::max(0.f, tick));
  }
  transition = {};
}

KAVEL_COMPONENT(StrikeThroughText) {
  FIELD(m_TextComponent);
  FIELD(FadeSpeed);
}

// ---- ChangeFontStyle ---------------------------------------------------------------------------------

void ChangeFontStyle::EnableStrikethrough() {
  text::TextMesh* t = object().GetComponent<text::TextMesh>();
  if (!t) {
    log::Warning("{}: ChangeFontStyle found no world text on its object", Path());
    return;
  }
  t->fontStyle = text::FontStyle::Strikethrough;
}

KAVEL_COMPONENT(ChangeFontStyle) { OPERATION(EnableStrikethrough); }

}  // namespace kavel
