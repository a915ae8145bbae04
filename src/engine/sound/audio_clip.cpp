/*
 * Builds clips, either by decoding Ogg Vorbis bytes or by taking over finished samples. While
 * decoding, vorbisfile pulls its input through three callbacks that share one cursor over the
 * caller's buffer.
 */
#include "engine/sound/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace kavel {

namespace {

// vorbisfile reads through callbacks; these read from a buffer in memory.
struct MemoryFile {
  // A view, not a copy: the caller's buffer must outlive the decoding.
  std::string_view bytes;
  size_t at = 0;
};

// Follows fread and returns whole items, not bytes. With 10 bytes left, a request for 3 items of 4
// copies all 10 and returns 2. The subtraction cannot wrap, because SeekMem keeps `at` within the
// buffer.
size_t ReadMem(void* ptr, size_t size, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  size_t want = size * count;
  size_t n = std::min(want, f->bytes.size() - f->at);
  std::memcpy(ptr, f->bytes.data() + f->at, n);
  f->at += n;
  return size ? n / size : 0;
}

int SeekMem(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at)
                                          : static_cast<ogg_int64_t>(f->bytes.size());
  ogg_int64_t to = base + offset;
  // The position just past the last byte is allowed, since seeking to the end is how the length is
  // found. A refused seek leaves the cursor in place.
  if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes.size())) return -1;
  f->at = static_cast<size_t>(to);
  return 0;
}

long TellMem(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeOgg(std::string name, std::string_view bytes,
                                                std::string* error) {
  MemoryFile file{bytes};
  ov_callbacks callbacks{ReadMem, SeekMem, nullptr, TellMem};
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
    if (error) *error = "not an Ogg Vorbis file";
    return nullptr;
  }
  // `info` belongs to `vf`, so its values are copied out before ov_clear.
  vorbis_info* info = ov_info(&vf, -1);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(info->rate);
  // The mixer plays mono and stereo; wider files keep their first two channels.
  const int inChannels = info->channels;
  clip->channels = std::min(inChannels, 2);
  ogg_int64_t total = ov_pcm_total(&vf, -1);
  // Only a reservation; the loop below does not depend on the total, which is negative when
  // unknown.
  if (total > 0) clip->samples.reserve(static_cast<size_t>(total) * clip->channels);
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long frames = ov_read_float(&vf, &pcm, 4096, &section);
    if (frames == OV_HOLE) continue;  // a gap in the stream: skip it and read on
    if (frames < 0) {
      ov_clear(&vf);
      if (error) *error = "the Ogg stream is damaged";
      return nullptr;
    }
    if (frames == 0) break;
    // The decoder gives one array per channel; this interleaves them as left 0, right 0, left 1,
    // right 1.
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < clip->channels; ++c) clip->samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  if (clip->Frames() == 0) {
    if (error) *error = "the Ogg file holds no sound";
    return nullptr;
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int sampleRate,
                                                  std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = std::clamp(channels, 1, 2);
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  return clip;
}

}  // namespace kavel
