#pragma once
// Plays a clip on its object: one main voice (Play, Stop, loop) and any number of one-shots over it.
// Disabling the component stops all of them.
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/sound/audio_clip.h"

namespace kavel {

class ClipVoice;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;         ///< 0..1
  float pitch = 1;          ///< playback speed: 2 is an octave up and lasts half as long
  bool loop = false;        ///< the main voice starts again at its end
  bool playOnAwake = true;  ///< plays the clip each time the component is enabled

  /// Plays `clip` from its start on the main voice (a voice already playing is cut off).
  void Play();
  void Stop();
  /// Plays the clip once over whatever plays; `volumeScale` 0..1 times `volume`.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  /// The same with the source's own clip (for stage data).
  void PlayClipOnce() { PlayOneShot(clip); }
  /// The main voice is playing (one-shots do not count).
  bool IsPlaying() const;
  /// Seconds of the clip at pitch 1; 0 without a clip.
  float ClipLength() const;
  /// Applies `volume` and `pitch` to what plays now (they are read at each Play otherwise).
  void Refresh();

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::shared_ptr<ClipVoice> main_;
  std::vector<std::shared_ptr<ClipVoice>> oneShots_;
};

}  // namespace kavel
