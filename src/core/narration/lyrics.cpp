/*
 * Turns song markers into lyric changes: the prefix picks a new line, an addition or a clearing,
 * and the key is looked up in the dialogue table and passed to a TransitionText. New lines take a
 * colour shared by all presenters.
 */
#include "core/narration/lyrics.h"

#include "engine/scene/log.h"
#include "engine/text/localisation.h"

namespace kavel {

namespace {

constexpr const char* kDialogueTable = "Dialogue";

/// The text between the first colon and the next ("" when there is nothing after the first).
std::string KeyOf(const std::string& marker) {
  const size_t first = marker.find(':');
  if (first == std::string::npos) return "";
  const size_t second = marker.find(':', first + 1);
  // In "Lyric:shore_1:chorus" the colons are at 5 and 13, so 7 characters from position 6 are
  // taken.
  return marker.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

void LyricPresenter::OnEnable() {
  *currentLyricColor = initialLyricColor;
  // Empties whatever text was left showing.
  if (TransitionText* t = textTransitioner.get()) t->ChangeText("", initialLyricColor);
}

void LyricPresenter::OnStudioTimelineMarker(std::string name) {
  if (name.starts_with("LyricB:"))
    AppendLyric(KeyOf(name));
  else if (name.starts_with("Lyric:"))
    NewLyric(KeyOf(name));
  else if (name.starts_with("ClearLyric:"))
    ClearLyric();
}

std::string LyricPresenter::LookUp(const std::string& key) const {
  log::Info("Displaying lyric with key {}", key);
  return text::Localize(kDialogueTable, key);
}

void LyricPresenter::NewLyric(std::string key) {
  if (key.empty()) {
    ClearLyric();
    return;
  }
  TransitionText* t = textTransitioner.get();
  if (!t) return;
  t->ChangeText(LookUp(key), *currentLyricColor);
}

void LyricPresenter::AppendLyric(std::string key) {
  TransitionText* t = textTransitioner.get();
  if (key.empty() || !t) return;
  std::string line = LookUp(key);
  // A line that looks up empty adds nothing, not even the space. No colour is passed, so a changed
  // lyric colour waits for the next new line.
  if (!line.empty()) t->AppendText(" " + line);
}

void LyricPresenter::ClearLyric() {
  TransitionText* t = textTransitioner.get();
  if (!t) return;
  log::Info("ClearLyric");
  t->ClearText();
}

KAVEL_COMPONENT(LyricPresenter) {
  BASE(StudioMarkerCallback);
  FIELD(initialLyricColor);
  FIELD(textTransitioner);
  OPERATION(NewLyric);
  OPERATION(AppendLyric);
  OPERATION(ClearLyric);
}

// Only the shared colour changes; the lyric on show is not touched.
void SetLyricColor::OnEnable() { *LyricPresenter::currentLyricColor = lyricColor; }

KAVEL_COMPONENT(SetLyricColor) { FIELD(lyricColor); }

}  // namespace kavel
