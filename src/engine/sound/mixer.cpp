#include "engine/sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.f;
}  // namespace

struct Mixer::Playing {
  std::shared_ptr<VoiceShared> shared;
  std::vector<std::shared_ptr<const AudioClip>> stems;
  double rate = 0;       ///< the stems' frames a second
  double loopStart = 0;  ///< clip frames
  double loopEnd = 0;    ///< clip frames; <= loopStart: no loop
  double length = 0;     ///< clip frames
  double pos = 0;        ///< playhead, clip frames, wrapped into the loop
  /// Where the last pass rings on past the loop's end, in clip frames; < 0 when it has rung out. Stems
  /// hold the ring-out of their last notes after the loop's end; cutting it off at the wrap would click.
  double tail = -1;
  double longest = 0;       ///< clip frames of the longest stem
  double played = 0;        ///< clip frames played, unwrapped
  VoiceControl control;     ///< this block's copy
  std::vector<float> gain;  ///< the gains reached at the end of the last block
  bool started = false;
  bool finished = false;
  bool Loops() const { return loopEnd > loopStart; }
};

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}
Mixer::~Mixer() = default;

std::shared_ptr<VoiceShared> Mixer::Start(VoiceStart start) {
  auto p = std::make_unique<Playing>();
  p->shared = std::make_shared<VoiceShared>();
  p->shared->control = start.control;
  p->stems = std::move(start.stems);
  p->rate = p->stems.empty() || !p->stems[0] ? sampleRate_ : p->stems[0]->sampleRate;
  double longest = 0;
  for (auto& s : p->stems)
    if (s) longest = std::max(longest, static_cast<double>(s->Frames()));
  p->longest = longest;
  p->length = start.length > 0 ? start.length * p->rate : longest;
  if (start.loopEnd > start.loopStart) {
    p->loopStart = start.loopStart * p->rate;
    p->loopEnd = start.loopEnd * p->rate;
  }
  p->gain.assign(p->stems.size(), 0.f);
  auto shared = p->shared;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(p));
  ++voiceCount_;
  return shared;
}

void Mixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}
bool Mixer::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}
uint64_t Mixer::FramesRendered() const {
  std::lock_guard lock(mutex_);
  return framesRendered_;
}

void Mixer::ReleaseFinished() {
  std::vector<std::unique_ptr<Playing>> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(retired_);
  }
  // `done` is freed here, outside the lock, on the main thread.
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  bool paused;
  float master;
  {
    std::lock_guard lock(mutex_);
    for (auto& p : pending_) active_.push_back(std::move(p));
    pending_.clear();
    for (auto& p : active_) p->control = p->shared->control;
    paused = paused_;
    master = masterVolume_;
  }
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
  if (!paused) {
    for (auto& p : active_)
      if (!p->finished) MixVoice(*p, out, frames);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i)
      out[i] = std::clamp(out[i] * master, -1.f, 1.f);
  }
  std::lock_guard lock(mutex_);
  for (auto& p : active_) p->shared->status = {p->played, p->finished};
  for (auto& p : active_)
    if (p->finished) retired_.push_back(std::move(p));
  std::erase(active_, nullptr);
  voiceCount_ = active_.size() + pending_.size();
  if (!paused) framesRendered_ += static_cast<uint64_t>(frames);
}

void Mixer::MixVoice(Playing& p, float* out, int frames) {
  const VoiceControl& c = p.control;
  const size_t stems = p.stems.size();
  std::vector<float>& target = scratch_;
  target.resize(stems);
  for (size_t s = 0; s < stems; ++s) {
    float stemGain = s < c.stemGains.size() ? c.stemGains[s] : 1.f;
    target[s] = c.stop ? 0.f : std::clamp(c.volume, 0.f, 1.f) * std::clamp(stemGain, 0.f, 1.f);
  }
  if (!p.started) {
    // A voice starts at its gain: ramping up from silence would soften every attack.
    std::copy(target.begin(), target.end(), p.gain.begin());
    p.started = true;
    if (c.stop) {
      p.finished = true;
      return;
    }
  }
  if (c.paused && !c.stop) return;

  const double step = p.rate / sampleRate_ * std::clamp(c.pitch, kMinPitch, kMaxPitch);
  const float invFrames = 1.f / static_cast<float>(frames);
  // One stem's sample at a position, linear between neighbours. Past a stem's last frame the playhead of
  // a loop carries on from the loop's start (a clip cut to its loop); a ring-out goes into silence.
  const double loopStart = p.loopStart;
  auto sampleAt = [loopStart](const AudioClip& clip, double at, bool loops, float& left, float& right) {
    const double whole = std::floor(at);
    const float frac = static_cast<float>(at - whole);
    const size_t n = clip.Frames();
    const size_t i0 = static_cast<size_t>(whole);
    if (i0 >= n) return false;
    size_t i1 = i0 + 1;
    bool hasNext = i1 < n;
    if (!hasNext && loops) {
      i1 = static_cast<size_t>(loopStart);
      hasNext = i1 < n;
    }
    const float* d = clip.samples.data();
    if (clip.channels == 1) {
      const float a = d[i0], b = hasNext ? d[i1] : 0.f;
      left = right = a + (b - a) * frac;
    } else {
      const float al = d[i0 * 2], ar = d[i0 * 2 + 1];
      const float bl = hasNext ? d[i1 * 2] : 0.f, br = hasNext ? d[i1 * 2 + 1] : 0.f;
      left = al + (bl - al) * frac;
      right = ar + (br - ar) * frac;
    }
    return true;
  };
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i + 1) * invFrames;
    float left = 0, right = 0;
    for (size_t s = 0; s < stems; ++s) {
      const AudioClip* clip = p.stems[s].get();
      if (!clip) continue;
      const float g = p.gain[s] + (target[s] - p.gain[s]) * t;
      if (g == 0.f) continue;
      float l, r;
      if (sampleAt(*clip, p.pos, p.Loops(), l, r)) {
        left += l * g;
        right += r * g;
      }
      if (p.tail >= 0 && sampleAt(*clip, p.tail, false, l, r)) {
        left += l * g;
        right += r * g;
      }
    }
    out[i * 2] += left;
    out[i * 2 + 1] += right;
    p.pos += step;
    p.played += step;
    if (p.tail >= 0) {
      p.tail += step;
      if (p.tail >= p.longest) p.tail = -1;
    }
    if (p.Loops()) {
      while (p.pos >= p.loopEnd) {
        p.tail = p.pos < p.longest ? p.pos : -1;
        p.pos -= p.loopEnd - p.loopStart;
      }
    } else if (p.pos >= p.length) {
      p.played -= p.pos - p.length;  // the clock stops at the end, not a fraction of a step past it
      p.finished = true;
      break;
    }
  }
  std::copy(target.begin(), target.end(), p.gain.begin());
  if (c.stop) p.finished = true;
}

}  // namespace kavel
