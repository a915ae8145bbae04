#pragma once
// A sound event: layered stems that share one timeline, an optional loop, named markers at beats, and
// parameters that fade the stems' volumes. Each is a short YAML file in content/sound:
//
//   tempo: 96              # beats a minute
//   beatsPerBar: 4
//   stems:
//     - {name: tune, clip: sound/garden-tune.ogg}
//     - {name: harp, clip: sound/garden-harp.ogg, volume: 0.8}
//   loop: [0, 16]          # beats [start, end); leave it out to play once
//   markers:
//     - {beat: 0, name: RibsLoop}
//     - {beat: 4, name: "Lyric:garden_1"}
//   parameters:
//     - name: Intensity    # 0..1 unless range says otherwise
//       initial: 0
//       seekSpeed: 2       # units a second the value moves towards what is set; 0 = at once
//       fades:
//         - {stem: harp, curve: [[0, 0], [1, 1]]}   # [value, gain] points, linear between them
//
// A stem's gain is its volume times the curve of every parameter that fades it.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/node.h"
#include "engine/sound/audio_clip.h"

namespace kavel {

/// A marker reached on a playing event's timeline.
struct TimelineMarker {
  std::string name;
  double beat = 0;      ///< where it sits, beats from the timeline's start
  double position = 0;  ///< the same in seconds
};

/// A beat reached on a playing event's timeline.
struct TimelineBeat {
  int bar = 1;          ///< counted from 1
  int beat = 1;         ///< within the bar, counted from 1
  double position = 0;  ///< seconds from the timeline's start
};

struct SoundEventDesc {
  struct Stem {
    std::string name;
    std::string clipKey;
    float volume = 1;  ///< 0..1, the stem's level in the mix
    std::shared_ptr<const AudioClip> clip;
  };
  struct Marker {
    std::string name;
    double beat = 0;
  };
  struct Fade {
    int stem = 0;
    std::vector<std::pair<float, float>> curve;  ///< (parameter value, gain 0..1), values ascending
    float GainAt(float value) const;
  };
  struct Parameter {
    std::string name;
    float min = 0, max = 1;
    float initial = 0;
    float seekSpeed = 0;  ///< units a second; 0 = at once
    bool global = false;  ///< follows the global parameter of the same name
    std::vector<Fade> fades;
  };

  std::string key;
  double tempo = 120;  ///< beats a minute
  int beatsPerBar = 4;
  std::vector<Stem> stems;
  bool loops = false;
  double loopStart = 0, loopEnd = 0;  ///< beats
  double length = 0;                  ///< beats; 0 = as long as the longest stem
  std::vector<Marker> markers;        ///< sorted by beat; equal beats keep their written order
  std::vector<Parameter> parameters;

  double SecondsPerBeat() const { return 60.0 / tempo; }
  /// The timeline's length in seconds (the longest stem when no length is given).
  double LengthSeconds() const;
  int FindParameter(std::string_view name) const;
  std::vector<std::string> ParameterNames() const;
  /// The stems' gains for these parameter values (one value per parameter).
  std::vector<float> StemGains(const std::vector<float>& values) const;

  /// Reads a description; faults go to `errors` as "file:line: message". Stems are named, not loaded.
  static std::shared_ptr<SoundEventDesc> Parse(const Node& root, std::string key,
                                               std::vector<std::string>& errors);
  /// Reads YAML text into a node tree with lines, for Parse.
  static Node ParseYaml(const std::string& text, const std::string& file, std::vector<std::string>& errors);
};

}  // namespace kavel
