#pragma once
// Lyrics in time with a song: the song's sound event carries markers that name lines of table
// "Dialogue", and a LyricPresenter (a marker receiver) shows them through a TransitionText.
//
//   markers:
//     - {beat: 0, name: "Lyric:shore_1"}    # a new line: the text is replaced and fades in
//     - {beat: 8, name: "LyricB:shore_2"}   # more of the line: appended after a space
//     - {beat: 15, name: "ClearLyric:"}     # the line goes
//
// The key is what lies between the first and the second colon ("Lyric:shore_1:chorus" shows shore_1).
#include <string>

#include "core/narration/marker_relay.h"
#include "core/narration/text_transitions.h"
#include "engine/scene/app_static.h"

namespace kavel {

/// Shows lyric lines for "Lyric:", "LyricB:" and "ClearLyric:" markers, and ignores every other marker
/// (its `marker` and event lists are not used).
class LyricPresenter : public StudioMarkerCallback {
 public:
  Color initialLyricColor{0, 0, 0, 1};   ///< what the lyrics start in when this presenter is enabled
  Ref<TransitionText> textTransitioner;  ///< shows the lyrics; without it lyric markers do nothing

  void OnStudioTimelineMarker(std::string name) override;
  /// Replaces the lyric with the line for `key`, in the current lyric colour; an empty key clears it.
  void NewLyric(std::string key);
  /// Adds the line for `key` after a space.
  void AppendLyric(std::string key);
  void ClearLyric();

  /// The colour the next new lyric of any presenter takes; set by the last enabled presenter or
  /// SetLyricColor.
  static Color CurrentLyricColor() { return *currentLyricColor; }

 private:
  friend class SetLyricColor;
  void OnEnable() override;
  std::string LookUp(const std::string& key) const;

  static inline AppStatic<Color> currentLyricColor{0.f, 0.f, 0.f, 1.f};
};

/// Sets the colour of the lyrics that follow (every presenter's next new lyric) when it is enabled.
class SetLyricColor : public Component {
 public:
  Color lyricColor{0, 0, 0, 1};

 private:
  void OnEnable() override;
};

}  // namespace kavel
