#pragma once
// Plays one sound event on its object. Music and narrated songs are emitters; their instance is what
// marker listeners and parameter changes reach.
#include <string>

#include "engine/scene/component.h"
#include "engine/sound/sound.h"

namespace kavel {

class SoundEmitter : public Component {
 public:
  std::string event;          ///< content key of the event, such as "sound/garden"
  bool playOnEnable = true;   ///< starts the event each time the component is enabled
  bool stopOnDisable = true;  ///< stops it when the component is disabled or destroyed

  /// Starts the event anew (an instance still playing is stopped first).
  void Play();
  void Stop();
  void SetPaused(bool paused);
  void SetParameter(std::string name, float value);
  /// The instance playing now; it tests false when none plays.
  EventInstance Instance() const { return instance_; }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  EventInstance instance_;
};

}  // namespace kavel
