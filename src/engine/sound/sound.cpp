/*
 * Runs sound events and single clips on the Mixer, or on game time when there is no mixer.
 * EnsureOutput settles which of the two it is, once, on its first call. An event takes a slot in
 * instances_ and, with a mixer, a voice; in the Loads phase Run advances the instances, delivers
 * the markers and beats their playheads have reached and then frees the stopped ones.
 * EventInstance handles reach their slot through Find, which compares generations, so a handle to
 * a freed slot finds nothing.
 */
#include "engine/sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <fmt/ranges.h>

#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/events.h"
#include "engine/scene/event_list.h"
#include "engine/scene/log.h"
#include "engine/sound/mixer.h"

namespace kavel {

namespace {

// Timeline times are sums of block-sized steps; a point this close counts as reached.
constexpr double kTimeEpsilon = 1e-9;

/// Points on a timeline (markers, beats) visited in order across loops. Pass 0 plays the points before
/// the loop's end; every later pass replays those inside the loop, shifted by a loop's length per pass.
struct Points {
  std::vector<double> at;       ///< seconds, ascending
  size_t first = 0;             ///< points of pass 0: [0, first)
  size_t loopA = 0, loopB = 0;  ///< points of later passes: [loopA, loopB)
  double loopLength = 0;        ///< seconds; 0 = no later passes

  // Names the next point to deliver. The pass counts trips through the loop and the index points
  // into `at`, so the index falls back to loopA at each wrap while the unwrapped time goes on
  // rising.
  struct Cursor {
    uint64_t pass = 0;
    size_t index = 0;
  };
  /// The next point at or after the cursor, as (index, unwrapped time); false when none is left.
  bool Peek(Cursor& c, size_t& index, double& when) const {
    // Pass 0 is used up. An empty loop range has to end here, because the lines below would
    // otherwise read a point outside the range.
    if (c.pass == 0 && c.index >= first) {
      if (loopLength <= 0 || loopB <= loopA) return false;
      c = {1, loopA};
    }
    if (c.pass > 0 && c.index >= loopB) c = {c.pass + 1, loopA};
    index = c.index;
    // With a loop from 2 s to 4 s, the point at 2 s comes at 2 s in pass 0, at 2 + 1 * 2 = 4 s in
    // pass 1 and at 6 s in pass 2, the moments the playhead is at the loop's start.
    when = at[index] + static_cast<double>(c.pass) * loopLength;
    return true;
  }
};

// Works out which points each pass plays. `at` must be ascending for the binary searches, and its
// order is kept, because Deliver uses the same index to look up the marker in the desc.
Points MakePoints(std::vector<double> at, const SoundEventDesc& d, bool includeEnd) {
  Points p;
  p.at = std::move(at);
  const double spb = d.SecondsPerBeat();
  if (d.loops) {
    const double ls = d.loopStart * spb, le = d.loopEnd * spb;
    // A point on the loop's end is left out, since at that moment the playhead is back at the
    // loop's start. At 0.5 s a beat with a loop from beat 4 to beat 8, the beats give first = 8,
    // loopA = 4, loopB = 8 and loopLength = 2.
    p.first = std::lower_bound(p.at.begin(), p.at.end(), le - kTimeEpsilon) - p.at.begin();
    p.loopA = std::lower_bound(p.at.begin(), p.at.end(), ls - kTimeEpsilon) - p.at.begin();
    p.loopB = p.first;
    p.loopLength = le - ls;
  } else {
    const double end = d.LengthSeconds();
    // A marker exactly on the end of the timeline is still delivered; a beat there is not, as it
    // would open a bar that is never played.
    auto it = includeEnd ? std::upper_bound(p.at.begin(), p.at.end(), end + kTimeEpsilon)
                         : std::lower_bound(p.at.begin(), p.at.end(), end - kTimeEpsilon);
    p.first = it - p.at.begin();
  }
  return p;
}

}  // namespace

// One started event. `value` and `target` run parallel to the desc's parameters, and `gainsSent`
// is what the mixer was last given. A stopped instance stays in its slot until the end of Run, so
// a pointer in use while listeners are called does not dangle.
struct Sound::Instance {
  std::shared_ptr<const SoundEventDesc> desc;
  std::shared_ptr<VoiceShared> voice;  ///< null on game time
  double rate = 48000;                 ///< the stems' frames a second
  double gamePlayed = 0;               ///< seconds, on game time
  double played = 0;                   ///< seconds, as last read
  bool paused = false;
  bool stopped = false;
  bool ended = false;  ///< reached the end of a timeline that does not loop
  std::vector<float> value, target;
  std::vector<float> gainsSent;
  Points markers, beats;
  Points::Cursor markerAt, beatAt;
  std::vector<Listener<TimelineMarker>> markerListeners;
  std::vector<Listener<TimelineBeat>> beatListeners;
};

Sound::Sound() = default;

Sound::~Sound() {
  device_.reset();  // the device's thread stops before the mixer it renders goes
  mixer_.reset();
}

Sound& Sound::Get() {
  Sound* s = App::Current().Get<Sound>();
  if (!s) {
    std::fprintf(stderr, "error: the App has no sound system\n");
    std::abort();
  }
  return *s;
}

void Sound::SetOutput(Output output, int sampleRate) {
  if (outputChosen_) {
    log::Error("The sound output is chosen once, before the first sound; it stays as it was");
    return;
  }
  output_ = output;
  sampleRate_ = sampleRate;
}

bool Sound::HasOutput() { return EnsureOutput(); }

bool Sound::EnsureOutput() {
  if (outputChosen_) return mixer_ != nullptr;
  // Set before the output is tried, so a device that fails to open is not tried again at every
  // sound; from then on a null mixer_ means game time.
  outputChosen_ = true;
  switch (output_) {
    case Output::Pulled:
      mixer_ = std::make_unique<Mixer>(sampleRate_);
      break;
    case Output::None:
      log::Info("Sound is off: timelines follow game time");
      break;
    case Output::Device: {
      std::string error;
      device_ = platform::AudioDevice::Open(sampleRate_, error);
      if (!device_) {
        log::Warning("No audio device ({}): the game plays on silently, with sound timelines on game time",
                     error);
        break;
      }
      // The mixer takes the rate the device really opened at, which need not be the one asked for.
      mixer_ = std::make_unique<Mixer>(device_->SampleRate());
      // PauseAll may have run before there was a mixer or device to tell. The mixer learns of it
      // before Attach, so that no block is mixed unpaused in between.
      if (allPaused_) mixer_->SetPaused(true);
      device_->Attach(mixer_.get());
      if (allPaused_) device_->SetPaused(true);
      log::Info("Audio device open at {} Hz, {} frames a block", device_->SampleRate(),
                device_->BlockFrames());
      break;
    }
  }
  return mixer_ != nullptr;
}

// Renders the next block on the caller's thread. With any other output the buffer is filled with
// silence, so the caller does not read stale samples.
void Sound::Pull(float* out, int frames) {
  if (output_ != Output::Pulled || !EnsureOutput()) {
    log::Error("Sound::Pull needs the pulled output");
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
    return;
  }
  mixer_->Render(out, frames);
}

// ---- loading ----

std::shared_ptr<AudioClip> Sound::LoadClip(std::string_view key) {
  return Assets::Get().Load<AudioClip>(std::string(key));
}

// Reads, parses and checks an event together with its stems' clips. The faults are gathered so
// that one load reports as many as it can; they go to `faults` when the caller gives a list and to
// the log otherwise.
std::shared_ptr<const SoundEventDesc> Sound::LoadEvent(std::string_view key,
                                                       std::vector<std::string>* faults) {
  // The cache holds weak references: an event is shared while someone keeps it and read again
  // after the last holder lets go.
  if (auto it = eventCache_.find(key); it != eventCache_.end())
    if (auto d = it->second.lock()) return d;
  std::string file = std::string(key) + ".yaml";
  std::string path = content::PathOf(key);
  auto text = content::Read(key);
  std::vector<std::string> errors;
  if (!text) errors.push_back(fmt::format("No sound event \"{}\" (looked for {})", key, path));
  std::shared_ptr<SoundEventDesc> d;
  if (text) {
    Node root = SoundEventDesc::ParseYaml(*text, file, errors);
    if (errors.empty()) d = SoundEventDesc::Parse(root, std::string(key), errors);
    if (d) {
      for (auto& stem : d->stems) {
        stem.clip = LoadClip(stem.clipKey);
        if (!stem.clip) errors.push_back(fmt::format("{}: stem \"{}\" has no sound", file, stem.name));
      }
      // The stems share one playhead, so they must share one rate.
      if (errors.empty())
        for (auto& stem : d->stems)
          if (stem.clip->sampleRate != d->stems[0].clip->sampleRate)
            errors.push_back(fmt::format("{}: stem \"{}\" runs at {} Hz, stem \"{}\" at {} Hz", file,
                                         stem.name, stem.clip->sampleRate, d->stems[0].name,
                                         d->stems[0].clip->sampleRate));
      // Without a length of its own the event ends with its stems, which are known only now that
      // the clips are loaded. At 0.5 s a beat, a marker on beat 8 (4 s) over stems of 3.5 s is a
      // fault, as it could not be reached.
      if (errors.empty() && !d->loops && d->length <= 0)
        for (auto& m : d->markers)
          if (m.beat * d->SecondsPerBeat() > d->LengthSeconds() + kTimeEpsilon)
            errors.push_back(
                fmt::format("{}: marker \"{}\" at beat {} lies past the end of the stems ({:.2f} s)", file,
                            m.name, m.beat, d->LengthSeconds()));
    }
  }
  if (faults)
    faults->insert(faults->end(), errors.begin(), errors.end());
  else
    for (auto& e : errors) log::Error("{}", e);
  // A faulty event is not cached, so the next request reads the file again.
  if (!errors.empty()) return nullptr;
  eventCache_[std::string(key)] = d;
  return d;
}

// ---- events ----

EventInstance Sound::StartEvent(std::string_view key) {
  auto d = LoadEvent(key);
  return d ? StartEvent(std::move(d)) : EventInstance();
}

// Sets up parameters, gains and timeline points first and starts the voice last, so the voice
// begins with the right stem gains instead of ramping to them.
EventInstance Sound::StartEvent(std::shared_ptr<const SoundEventDesc> desc) {
  if (!desc) return {};
  EnsureOutput();
  auto in = std::make_unique<Instance>();
  const SoundEventDesc& d = *desc;
  in->desc = desc;
  for (auto& p : d.parameters) {
    float v = p.initial;
    // A global parameter set earlier wins over the event's initial value, held to this event's own
    // range. Value and target start equal, so nothing seeks at the start.
    if (p.global)
      if (auto it = globals_.find(p.name); it != globals_.end()) v = std::clamp(it->second, p.min, p.max);
    in->value.push_back(v);
    in->target.push_back(v);
  }
  in->gainsSent = d.StemGains(in->value);

  const double spb = d.SecondsPerBeat();
  std::vector<double> markerTimes;
  for (auto& m : d.markers) markerTimes.push_back(m.beat * spb);
  in->markers = MakePoints(std::move(markerTimes), d, true);
  std::vector<double> beatTimes;
  const double end = d.loops ? d.loopEnd * spb : d.LengthSeconds();
  // Each time is a product and not a running sum, so rounding does not build up over a long
  // timeline. With 0.5 s a beat and an end at 4 s, k runs from 0 to 7.
  for (int k = 0; k * spb < end - kTimeEpsilon; ++k) beatTimes.push_back(k * spb);
  in->beats = MakePoints(std::move(beatTimes), d, false);

  if (mixer_) {
    VoiceStart start;
    for (auto& s : d.stems) start.stems.push_back(s.clip);
    start.control.stemGains = in->gainsSent;
    if (d.loops) {
      start.loopStart = d.loopStart * spb;
      start.loopEnd = d.loopEnd * spb;
    }
    start.length = d.LengthSeconds();
    // Must be the rate Mixer::Start picks for the voice, because Advance divides the mixer's clip
    // frames by it to get seconds.
    in->rate = d.stems.empty() || !d.stems[0].clip ? mixer_->SampleRate() : d.stems[0].clip->sampleRate;
    in->voice = mixer_->Start(std::move(start));
  }
  log::Info("Started sound event {}", d.key);

  uint32_t index;
  // Freed slots are used again. Run has already raised the slot's generation, so handles to its
  // former instance do not match the new one. Generations begin at 1, as Find takes 0 for no
  // instance.
  auto slot = std::find(instances_.begin(), instances_.end(), nullptr);
  if (slot != instances_.end()) {
    index = static_cast<uint32_t>(slot - instances_.begin());
    *slot = std::move(in);
  } else {
    index = static_cast<uint32_t>(instances_.size());
    instances_.push_back(std::move(in));
    generations_.push_back(1);
  }
  return EventInstance(index, generations_[index]);
}

void Sound::PlayOneShot(std::string_view key) {
  auto d = LoadEvent(key);
  if (!d) return;
  if (d->loops) {
    log::Error("Sound event {} loops, so it would never end as a one-shot; start it as an event instead",
               key);
    return;
  }
  StartEvent(std::move(d));  // nobody holds the handle: it ends with its timeline
}

// Every handle call goes through here. The result is null for a stale handle and also for an
// instance that is stopped but not yet freed, so a handle goes dead the moment its event stops.
Sound::Instance* Sound::Find(const EventInstance& h) const {
  if (h.generation_ == 0 || h.index_ >= instances_.size() || generations_[h.index_] != h.generation_)
    return nullptr;
  Instance* in = instances_[h.index_].get();
  return in && !in->stopped ? in : nullptr;
}

// The mixer ramps the voice to silence over its next block and then finishes it. The slot itself
// is left for Run to free.
void Sound::Finish(Instance& in) {
  in.stopped = true;
  if (in.voice && mixer_) mixer_->Control(*in.voice, [](VoiceControl& c) { c.stop = true; });
}

void Sound::PushGains(Instance& in) {
  std::vector<float> gains = in.desc->StemGains(in.value);
  // Parameters can move without changing a gain; comparing first spares the mixer's lock in that
  // case.
  if (gains == in.gainsSent) return;
  in.gainsSent = gains;
  if (in.voice && mixer_) mixer_->Control(*in.voice, [&](VoiceControl& c) { c.stemGains = gains; });
}

// The value is stored as given and clamped for each event separately: 5 becomes 3 in an event
// whose range is 0 to 3, while GlobalParameter still returns 5. Events started later pick it up in
// StartEvent.
void Sound::SetGlobalParameter(std::string_view name, float value) {
  globals_[std::string(name)] = value;
  for (auto& in : instances_) {
    if (!in || in->stopped) continue;
    int p = in->desc->FindParameter(name);
    if (p < 0 || !in->desc->parameters[p].global) continue;
    const auto& param = in->desc->parameters[p];
    in->target[p] = std::clamp(value, param.min, param.max);
    // Without a seek speed the value jumps at once; otherwise only the target is set and Advance
    // moves the value towards it frame by frame.
    if (param.seekSpeed <= 0) {
      in->value[p] = in->target[p];
      PushGains(*in);
    }
  }
}

float Sound::GlobalParameter(std::string_view name) const {
  auto it = globals_.find(name);
  return it == globals_.end() ? 0.f : it->second;
}

// The pause is a flag and not a count: one ResumeAll undoes any number of PauseAll calls. Advance
// and Run read the same flag to hold timelines that follow game time.
void Sound::PauseAll() {
  if (allPaused_) return;
  allPaused_ = true;
  if (mixer_) mixer_->SetPaused(true);
  if (device_) device_->SetPaused(true);
  log::Info("Sound paused");
}

void Sound::ResumeAll() {
  if (!allPaused_) return;
  allPaused_ = false;
  if (mixer_) mixer_->SetPaused(false);
  if (device_) device_->SetPaused(false);
  log::Info("Sound resumed");
}

// ---- the frame ----

void Sound::Advance(Instance& in, double gameDelta) {
  const SoundEventDesc& d = *in.desc;
  const double length = d.LengthSeconds();
  if (in.voice && mixer_) {
    VoiceStatus s = mixer_->Status(*in.voice);
    // Clip frames to seconds: 88200 frames at 44100 Hz are 2 s. Loops stay unwrapped, which is
    // what the times from Points::Peek are compared with.
    in.played = s.played / in.rate;
    if (s.finished && !d.loops) in.ended = true;
  } else {
    if (!in.paused && !allPaused_) in.gamePlayed += gameDelta;
    if (!d.loops && in.gamePlayed >= length) {
      // Held to the exact length, so `played` does not run past the end however long the frame
      // was.
      in.gamePlayed = length;
      in.ended = true;
    }
    in.played = in.gamePlayed;
  }

  // Parameters seek in real time, like the sound they shape.
  const float dt = allPaused_ ? 0.f : App::Current().clock().unscaledDeltaTime;
  bool moved = false;
  for (size_t p = 0; p < in.value.size(); ++p) {
    const auto& param = d.parameters[p];
    if (in.value[p] == in.target[p]) continue;
    float step = param.seekSpeed * dt;
    float diff = in.target[p] - in.value[p];
    // The last step lands exactly on the target, which ends the seek. At a speed of 2 and a frame
    // of 0.016 s the step is 0.032, so 0.99 goes straight to a target of 1.
    in.value[p] = std::abs(diff) <= step ? in.target[p] : in.value[p] + std::copysign(step, diff);
    moved = true;
  }
  if (moved) PushGains(in);
}

// Delivers in time order every point up to `played`, so a long frame that passes three beats calls
// the listeners for all three. The instance is looked up anew each round, because a listener may
// have stopped or paused it.
void Sound::Deliver(uint32_t index, uint32_t generation) {
  for (;;) {
    Instance* in = Find(EventInstance(index, generation));
    if (!in || in->paused) return;
    size_t mi = 0, bi = 0;
    double mt = 0, bt = 0;
    // Peek may move a cursor on to the next pass, so it works on copies; only the cursor of the
    // point being delivered is stored back.
    Points::Cursor mc = in->markerAt, bc = in->beatAt;
    bool hasMarker = in->markers.Peek(mc, mi, mt) && mt <= in->played + kTimeEpsilon;
    bool hasBeat = in->beats.Peek(bc, bi, bt) && bt <= in->played + kTimeEpsilon;
    if (!hasMarker && !hasBeat) return;
    // The earlier first; a beat before a marker on the same beat, as a bar line comes before its notes.
    if (hasBeat && (!hasMarker || bt <= mt)) {
      // Moved on before the listeners run, so that a point is not delivered twice whatever they
      // do.
      in->beatAt = {bc.pass, bc.index + 1};
      const int perBar = in->desc->beatsPerBar;
      // Bars and beats count from 1: index 5 with 4 beats a bar is bar 2, beat 2. The index is the
      // place on the timeline, so the bar numbers repeat with each pass of the loop.
      TimelineBeat beat{static_cast<int>(bi) / perBar + 1, static_cast<int>(bi) % perBar + 1,
                        in->beats.at[bi]};
      // A copy, because a listener may add or remove listeners on this event, which would upset
      // the iteration. One removed meanwhile can still get this point.
      auto listeners = in->beatListeners;
      for (auto& l : listeners) {
        if (l.owned && !detail::ThingAlive(l.owner)) continue;
        try {
          l.fn(beat);
        } catch (const std::exception& e) {
          detail::LogCallbackError("beat listener", e);
        }
        // A listener may have stopped the event; the remaining ones are then not called.
        if (!Find(EventInstance(index, generation))) return;
      }
    } else {
      in->markerAt = {mc.pass, mc.index + 1};
      const auto& m = in->desc->markers[mi];
      TimelineMarker marker{m.name, m.beat, in->markers.at[mi]};
      log::Info("Sound event {} reached marker {}", in->desc->key, marker.name);
      auto listeners = in->markerListeners;
      for (auto& l : listeners) {
        if (l.owned && !detail::ThingAlive(l.owner)) continue;
        try {
          l.fn(marker);
        } catch (const std::exception& e) {
          detail::LogCallbackError("marker listener", e);
        }
        if (!Find(EventInstance(index, generation))) return;
      }
    }
  }
}

void Sound::Run(Phase phase) {
  if (phase != Phase::Loads) return;
  // Going to the background holds every sound and timeline still until the app is back. This runs
  // before the frame's timelines move, so the frame that hears the news moves none of them.
  for (const platform::AppEvent& e : platform::Events().app) {
    if (e.kind == platform::AppEventKind::Background) PauseAll();
    if (e.kind == platform::AppEventKind::Foreground) ResumeAll();
  }
  const double gameDelta = App::Current().clock().deltaTime;
  // Instances started by a listener during this pass wait for the next frame.
  const size_t count = instances_.size();
  for (size_t i = 0; i < count; ++i) {
    Instance* in = instances_[i].get();
    if (!in || in->stopped) continue;
    Advance(*in, gameDelta);
    Deliver(static_cast<uint32_t>(i), generations_[i]);
    in = instances_[i].get();
    // Finished only after Deliver, since Find would no longer return the instance and the markers
    // at the very end would be lost.
    if (in && !in->stopped && in->ended) Finish(*in);
  }
  // Freed in a pass of their own, when no listener is running any more. This also takes the
  // instances stopped through their handles since the last frame.
  for (size_t i = 0; i < instances_.size(); ++i) {
    if (!instances_[i] || !instances_[i]->stopped) continue;
    instances_[i].reset();
    ++generations_[i];
  }

  const float clipDelta = allPaused_ ? 0.f : static_cast<float>(gameDelta);
  // clips_ does not keep voices alive, so entries whose holders have let go are removed here.
  // Voices without a mixer voice advance in clip time: a frame of 0.016 s at pitch 2 adds 0.032 s.
  std::erase_if(clips_, [&](std::weak_ptr<ClipVoice>& w) {
    auto v = w.lock();
    if (!v) return true;
    if (!v->voice_ && !v->stopped_) v->gamePlayed_ += clipDelta * v->pitch_;
    return false;
  });
  // The audio thread only sets finished voices aside; without this call they and their clips would
  // pile up.
  if (mixer_) mixer_->ReleaseFinished();
}

// ---- clips ----

std::shared_ptr<ClipVoice> Sound::PlayClip(std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                                           bool loop) {
  // The result is never null: a missing clip gives a voice that is already stopped, so callers
  // such as AudioSource can use it without a check.
  auto v = std::make_shared<ClipVoice>();
  v->clip_ = clip;
  v->pitch_ = pitch;
  v->loop_ = loop;
  if (!clip) {
    v->stopped_ = true;
    return v;
  }
  if (EnsureOutput()) {
    VoiceStart start;
    start.stems = {clip};
    start.control.volume = volume;
    start.control.pitch = pitch;
    // The whole clip loops, from 0 to its length. Left at 0, loopEnd is not past loopStart and the
    // mixer plays the clip once.
    if (loop) start.loopEnd = clip->Length();
    v->voice_ = mixer_->Start(std::move(start));
  }
  clips_.push_back(v);
  return v;
}

bool ClipVoice::IsPlaying() const {
  if (stopped_ || !clip_) return false;
  if (voice_) {
    Mixer* m = Sound::Get().mixer();
    return m && !m->Status(*voice_).finished;
  }
  // On game time a looping voice has no end of its own and plays until it is stopped.
  return loop_ || gamePlayed_ < clip_->Length();
}

void ClipVoice::Stop() {
  if (stopped_) return;
  stopped_ = true;
  if (voice_)
    if (Mixer* m = Sound::Get().mixer()) m->Control(*voice_, [](VoiceControl& c) { c.stop = true; });
}

// Without a mixer voice there is nothing to hear, and the new volume is not remembered.
void ClipVoice::SetVolume(float volume) {
  if (voice_)
    if (Mixer* m = Sound::Get().mixer()) m->Control(*voice_, [&](VoiceControl& c) { c.volume = volume; });
}

void ClipVoice::SetPitch(float pitch) {
  // Kept here as well as in the mixer, because Run scales a game-time voice's progress by it.
  pitch_ = pitch;
  if (voice_)
    if (Mixer* m = Sound::Get().mixer()) m->Control(*voice_, [&](VoiceControl& c) { c.pitch = pitch; });
}

// Seconds of the clip and not of real time: one second of playing at pitch 2 counts as 2. Loops
// are not wrapped.
double ClipVoice::Played() const {
  if (!clip_) return 0;
  if (voice_)
    if (Mixer* m = Sound::Get().mixer()) return m->Status(*voice_).played / clip_->sampleRate;
  return gamePlayed_;
}

// ---- handles ----

bool EventInstance::IsPlaying() const { return App::Exists() && Sound::Get().Find(*this) != nullptr; }

void EventInstance::Stop() {
  Sound& s = Sound::Get();
  if (auto* in = s.Find(*this)) {
    log::Info("Stopped sound event {}", in->desc->key);
    s.Finish(*in);
  }
}

// Separate from PauseAll, so an event paused here stays paused through ResumeAll. While it is
// paused, Deliver holds its markers and beats back.
void EventInstance::SetPaused(bool paused) {
  Sound& s = Sound::Get();
  auto* in = s.Find(*this);
  if (!in || in->paused == paused) return;
  in->paused = paused;
  if (in->voice && s.mixer_) s.mixer_->Control(*in->voice, [&](VoiceControl& c) { c.paused = paused; });
}

bool EventInstance::Paused() const {
  auto* in = Sound::Get().Find(*this);
  return in && in->paused;
}

void EventInstance::SetParameter(std::string_view name, float value) {
  Sound& s = Sound::Get();
  auto* in = s.Find(*this);
  if (!in) return;
  int p = in->desc->FindParameter(name);
  if (p < 0) {
    auto names = in->desc->ParameterNames();
    std::string close = ClosestName(name, names);
    log::Error("Sound event {} has no parameter \"{}\" ({})", in->desc->key, name,
               !close.empty()  ? fmt::format("did you mean \"{}\"?", close)
               : names.empty() ? std::string("it has none")
                               : fmt::format("it has {}", fmt::join(names, ", ")));
    return;
  }
  const auto& param = in->desc->parameters[p];
  // A global parameter can be set here too, for this instance alone, until the next
  // SetGlobalParameter of that name replaces the target.
  in->target[p] = std::clamp(value, param.min, param.max);
  if (param.seekSpeed <= 0) {
    in->value[p] = in->target[p];
    s.PushGains(*in);
  }
}

float EventInstance::GetParameter(std::string_view name) const {
  auto* in = Sound::Get().Find(*this);
  if (!in) return 0;
  int p = in->desc->FindParameter(name);
  // The value in effect now, which during a seek is still on its way to the target.
  return p < 0 ? 0.f : in->value[p];
}

double EventInstance::Played() const {
  auto* in = Sound::Get().Find(*this);
  return in ? in->played : 0;
}

double EventInstance::TimelinePosition() const {
  auto* in = Sound::Get().Find(*this);
  if (!in) return 0;
  const SoundEventDesc& d = *in->desc;
  const double spb = d.SecondsPerBeat();
  if (d.loops && in->played >= d.loopEnd * spb) {
    const double ls = d.loopStart * spb, len = (d.loopEnd - d.loopStart) * spb;
    // Folds the unwrapped time back into the loop. With a loop from 2 s to 4 s, 7 s played gives 2
    // + fmod(5, 2) = 3 s.
    return ls + std::fmod(in->played - ls, len);
  }
  return in->played;
}

// The pointer is borrowed from the instance and may dangle once Run has freed it, so it should not
// be kept across frames.
const SoundEventDesc* EventInstance::Desc() const {
  auto* in = Sound::Get().Find(*this);
  return in ? in->desc.get() : nullptr;
}

// With an owner, the listener is skipped once that Thing is gone. Without one it lasts as long as
// the instance, as RemoveListeners cannot match it. A handle that finds no instance drops the
// listener silently.
void EventInstance::AddMarkerListener(const Thing* owner, std::function<void(const TimelineMarker&)> fn) {
  if (auto* in = Sound::Get().Find(*this))
    in->markerListeners.push_back({owner ? owner->Id() : ThingId{}, owner != nullptr, std::move(fn)});
}

void EventInstance::AddBeatListener(const Thing* owner, std::function<void(const TimelineBeat&)> fn) {
  if (auto* in = Sound::Get().Find(*this))
    in->beatListeners.push_back({owner ? owner->Id() : ThingId{}, owner != nullptr, std::move(fn)});
}

void EventInstance::RemoveListeners(const Thing* owner) {
  auto* in = Sound::Get().Find(*this);
  if (!in || !owner) return;
  std::erase_if(in->markerListeners, [&](auto& l) { return l.owned && l.owner == owner->Id(); });
  std::erase_if(in->beatListeners, [&](auto& l) { return l.owned && l.owner == owner->Id(); });
}

KAVEL_SYSTEM(Sound, 0);

}  // namespace kavel

namespace kavel {
namespace {
// Clips are decoded on the loader's workers and shared by key ("sound/tap.ogg").
[[maybe_unused]] const bool kClips = RegisterAssetKind({
    .name = "AudioClip",
    .type = typeid(AudioClip),
    .extension = ".ogg",
    .folders = {},
    .decode = [](const std::string& key, std::string bytes, AssetBuild& build) -> std::shared_ptr<void> {
      std::string error;
      auto clip = AudioClip::DecodeOgg(key, bytes, &error);
      // The message names the file, and the null clip is still returned to the loader.
      if (!clip) build.Error(fmt::format("{}: {}", content::PathOf(key, ".ogg"), error));
      return clip;
    },
    .finish = [](const std::string&, std::shared_ptr<void> decoded, AssetBuild&) { return decoded; },
});
}  // namespace
}  // namespace kavel
