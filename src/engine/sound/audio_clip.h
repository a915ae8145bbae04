#pragma once
// A decoded sound: the whole clip in memory as interleaved float samples in [-1, 1]. Effects and stems
// are a few seconds long, so decoding up front costs little and keeps the mixer free of file access.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/type.h"

namespace kavel {

class AudioClip {
 public:
  std::string name;            ///< the content key it came from
  int channels = 1;            ///< 1 or 2
  int sampleRate = 0;          ///< frames a second
  std::vector<float> samples;  ///< interleaved, `channels` per frame

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  /// Seconds at pitch 1.
  double Length() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }

  /// Decodes an Ogg Vorbis file held in memory. Null, with `error` set, when it is not one. Safe on any
  /// thread.
  static std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::string_view bytes, std::string* error);
  /// A clip made from samples (tests, generated effects).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int sampleRate,
                                                std::vector<float> samples);
};

}  // namespace kavel
