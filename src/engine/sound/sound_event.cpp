/*
 * Turns the YAML text of a sound event into a checked description, and computes from that
 * description its length, parameter indexes and stem gains. ParseYaml builds the node tree; Parse
 * walks it through a Reader that adds faults to the caller's list and mostly reads on, so one run
 * can report many. The order inside Parse matters: length and loop come before the markers checked
 * against them, and stems before the fades that name them. Parse fills in clip keys only, so a
 * length taken from the stems needs their clips set afterwards.
 */
#include "engine/sound/sound_event.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/data/yaml.h"
#include "engine/scene/type.h"

namespace kavel {

namespace {

// Couples reading a value with reporting its fault: a read that fails adds an error at the node's
// place and returns false. Callers can therefore chain a range check behind it with &&, and it
// runs only on a value that was read. The error list is held by reference and must outlive the
// Reader.
class Reader {
 public:
  explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

  void Error(const Node& at, const std::string& message) { errors_.push_back(at.Where() + ": " + message); }

  // The whole text has to be one finite number. "12px" fails because characters are left over, and
  // "inf" and "nan" parse but fail the finite check. Do not rely on out after a false return:
  // "12px" has already written 12 into it.
  bool Number(const Node& n, double& out, std::string_view what) {
    if (n.IsScalar()) {
      const std::string& t = n.Text();
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
      if (ec == std::errc() && p == t.data() + t.size() && std::isfinite(out)) return true;
    }
    Error(n, fmt::format("{} must be a number", what));
    return false;
  }
  // Parses into a double first, so unlike the double version this one leaves out untouched when it
  // fails.
  bool Number(const Node& n, float& out, std::string_view what) {
    double d = out;
    if (!Number(n, d, what)) return false;
    out = static_cast<float>(d);
    return true;
  }
  bool Text(const Node& n, std::string& out, std::string_view what) {
    if (n.IsScalar() && !n.Text().empty()) {
      out = n.Text();
      return true;
    }
    Error(n, fmt::format("{} must be a non-empty text", what));
    return false;
  }
  /// Refuses keys that are not among `known`, with the closest as a hint.
  void OnlyKeys(const Node& map, const std::vector<std::string>& known, std::string_view what) {
    for (auto& [k, v] : map.Entries()) {
      if (std::find(known.begin(), known.end(), k) != known.end()) continue;
      std::string close = ClosestName(k, known);
      Error(v, fmt::format("{} has no key \"{}\"{}", what, k,
                           close.empty() ? fmt::format(" (it takes {})", fmt::join(known, ", "))
                                         : fmt::format(" (did you mean \"{}\"?)", close)));
    }
  }
  bool Map(const Node& n, std::string_view what) {
    if (n.IsMap()) return true;
    Error(n, fmt::format("{} must be a map", what));
    return false;
  }
  bool List(const Node& n, std::string_view what) {
    if (n.IsSequence()) return true;
    Error(n, fmt::format("{} must be a list", what));
    return false;
  }

 private:
  std::vector<std::string>& errors_;
};

}  // namespace

Node SoundEventDesc::ParseYaml(const std::string& text, const std::string& file,
                               std::vector<std::string>& errors) {
  // The kavel:: prefix is needed: unqualified, the name would find this member function instead of
  // the YAML reader.
  YamlResult r = kavel::ParseYaml(text, file);
  if (!r.root) {
    errors.push_back(r.error);
    return Node();
  }
  return std::move(*r.root);
}

float SoundEventDesc::Fade::GainAt(float value) const {
  if (curve.empty()) return 1.f;
  if (value <= curve.front().first) return curve.front().second;
  if (value >= curve.back().first) return curve.back().second;
  for (size_t i = 1; i < curve.size(); ++i) {
    auto [x0, y0] = curve[i - 1];
    auto [x1, y1] = curve[i];
    // The first segment whose end is not below the value wins, so a value exactly on an inner step
    // takes the earlier gain. With [[0, 0], [0.5, 0], [0.5, 1], [1, 1]], 0.5 gives 0 and 0.6 gives
    // 1.
    if (value > x1) continue;
    if (x1 <= x0) return y1;  // a step: two points at one value
    return y0 + (y1 - y0) * (value - x0) / (x1 - x0);
  }
  return curve.back().second;
}

// An explicit length is in beats and is converted by the tempo: 16 beats at tempo 96 last 16 *
// 0.625 = 10 seconds. Otherwise stems without a clip are skipped, so the result is 0 until at
// least one clip is set.
double SoundEventDesc::LengthSeconds() const {
  if (length > 0) return length * SecondsPerBeat();
  double longest = 0;
  for (auto& s : stems)
    if (s.clip) longest = std::max(longest, s.clip->Length());
  return longest;
}

// Returns the index of the first exact match, or -1. The same index selects the parameter's entry
// in the values given to StemGains.
int SoundEventDesc::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> SoundEventDesc::ParameterNames() const {
  std::vector<std::string> names;
  for (auto& p : parameters) names.push_back(p.name);
  return names;
}

// Starts from each stem's volume and multiplies in every fade that targets it, so the order of
// parameters does not matter. A stem at volume 0.8 with fades giving 0.5 and 0.5 ends at 0.2.
// Parameters beyond the end of values have no effect, and fades with a stem index out of range are
// passed over.
std::vector<float> SoundEventDesc::StemGains(const std::vector<float>& values) const {
  std::vector<float> gains;
  for (auto& s : stems) gains.push_back(s.volume);
  for (size_t p = 0; p < parameters.size() && p < values.size(); ++p)
    for (const Fade& f : parameters[p].fades)
      if (f.stem >= 0 && f.stem < static_cast<int>(gains.size())) gains[f.stem] *= f.GainAt(values[p]);
  return gains;
}

std::shared_ptr<SoundEventDesc> SoundEventDesc::Parse(const Node& root, std::string key,
                                                      std::vector<std::string>& errors) {
  Reader r(errors);
  // The caller's list may already hold faults from elsewhere, so success is judged by whether it
  // grew during this call.
  size_t before = errors.size();
  auto d = std::make_shared<SoundEventDesc>();
  d->key = std::move(key);
  if (!r.Map(root, "a sound event")) return nullptr;
  r.OnlyKeys(root, {"tempo", "beatsPerBar", "stems", "loop", "length", "markers", "parameters"},
             "a sound event");

  if (const Node* n = root.Find("tempo"); n && r.Number(*n, d->tempo, "tempo") && d->tempo <= 0)
    r.Error(*n, "tempo must be above 0 beats a minute");
  if (const Node* n = root.Find("beatsPerBar")) {
    double b = 4;
    if (r.Number(*n, b, "beatsPerBar")) {
      // Comparing with the floor refuses fractions: 3.5 has floor 3. The cast below still stores a
      // number, but the error already keeps the description from being returned.
      if (b < 1 || b != std::floor(b)) r.Error(*n, "beatsPerBar must be a whole number from 1");
      d->beatsPerBar = static_cast<int>(b);
    }
  }
  if (const Node* n = root.Find("length"); n && r.Number(*n, d->length, "length") && d->length < 0)
    r.Error(*n, "length must not be negative");

  const Node* stems = root.Find("stems");
  if (!stems || !stems->IsSequence() || stems->Items().empty()) {
    r.Error(stems ? *stems : root, "a sound event needs a list of stems, each {name, clip}");
  } else {
    for (const Node& s : stems->Items()) {
      if (!r.Map(s, "a stem")) continue;
      r.OnlyKeys(s, {"name", "clip", "volume"}, "a stem");
      Stem stem;
      const Node* name = s.Find("name");
      const Node* clip = s.Find("clip");
      if (!clip)
        r.Error(s, "a stem needs a clip, such as \"sound/garden-tune.ogg\"");
      else
        r.Text(*clip, stem.clipKey, "a stem's clip");
      // An unnamed stem goes by its clip key, which fades can then use. Two unnamed stems with the
      // same clip therefore clash, and at least one needs a name.
      if (name)
        r.Text(*name, stem.name, "a stem's name");
      else
        stem.name = stem.clipKey;
      if (const Node* v = s.Find("volume");
          v && r.Number(*v, stem.volume, "a stem's volume") && (stem.volume < 0 || stem.volume > 1))
        r.Error(*v, "a stem's volume lies in 0..1");
      for (auto& other : d->stems)
        if (other.name == stem.name) r.Error(s, fmt::format("two stems are named \"{}\"", stem.name));
      // A stem with faults is still added, so that fades naming it do not raise a second,
      // misleading error.
      d->stems.push_back(std::move(stem));
    }
  }

  if (const Node* loop = root.Find("loop")) {
    if (!loop->IsSequence() || loop->Items().size() != 2) {
      r.Error(*loop, "loop is [start, end] in beats");
    } else if (r.Number(loop->Items()[0], d->loopStart, "the loop's start") &&
               r.Number(loop->Items()[1], d->loopEnd, "the loop's end")) {
      // loops turns true only for a valid range, so the marker check below never measures against
      // a broken loop end.
      if (d->loopStart < 0 || d->loopEnd <= d->loopStart)
        r.Error(*loop, "a loop's end must lie after its start, and its start at 0 or later");
      else
        d->loops = true;
    }
  }

  if (const Node* markers = root.Find("markers"); markers && r.List(*markers, "markers")) {
    for (const Node& m : markers->Items()) {
      if (!r.Map(m, "a marker")) continue;
      r.OnlyKeys(m, {"beat", "name"}, "a marker");
      Marker marker;
      const Node* beat = m.Find("beat");
      const Node* name = m.Find("name");
      if (!beat || !name) {
        r.Error(m, "a marker is {beat, name}");
        continue;
      }
      if (!r.Number(*beat, marker.beat, "a marker's beat") || !r.Text(*name, marker.name, "a marker's name"))
        continue;
      if (marker.beat < 0) r.Error(*beat, "a marker's beat must not be negative");
      // A marker at or past the loop's end is never reached: the playhead wraps before it.
      if (d->loops && marker.beat >= d->loopEnd)
        r.Error(*beat, fmt::format("marker \"{}\" at beat {} is never reached: the loop ends at beat {}",
                                   marker.name, marker.beat, d->loopEnd));
      // Unlike the loop's end, the end of the length is itself allowed: with length 16, a marker
      // at beat 16 passes and one at 16.5 is refused.
      if (d->length > 0 && marker.beat > d->length)
        r.Error(*beat, fmt::format("marker \"{}\" at beat {} lies past the end (beat {})", marker.name,
                                   marker.beat, d->length));
      d->markers.push_back(std::move(marker));
    }
    // The file may list markers in any order, so they are sorted once all are read.
    std::stable_sort(d->markers.begin(), d->markers.end(),
                     [](const Marker& a, const Marker& b) { return a.beat < b.beat; });
  }

  if (const Node* params = root.Find("parameters"); params && r.List(*params, "parameters")) {
    for (const Node& p : params->Items()) {
      if (!r.Map(p, "a parameter")) continue;
      r.OnlyKeys(p, {"name", "range", "initial", "seekSpeed", "global", "fades"}, "a parameter");
      Parameter param;
      const Node* name = p.Find("name");
      if (!name || !r.Text(*name, param.name, "a parameter's name")) {
        if (!name) r.Error(p, "a parameter needs a name");
        continue;
      }
      if (d->FindParameter(param.name) >= 0)
        r.Error(p, fmt::format("two parameters are named \"{}\"", param.name));
      if (const Node* range = p.Find("range")) {
        if (!range->IsSequence() || range->Items().size() != 2)
          r.Error(*range, "range is [min, max]");
        else if (r.Number(range->Items()[0], param.min, "range's min") &&
                 r.Number(range->Items()[1], param.max, "range's max") && param.max <= param.min)
          r.Error(*range, "range's max must lie above its min");
      }
      // Without an initial value a parameter starts at its minimum, so this must follow the range:
      // [10, 20] starts at 10.
      param.initial = param.min;
      if (const Node* n = p.Find("initial")) r.Number(*n, param.initial, "initial");
      // An initial value outside the range is pulled to the nearest end without an error: 1.5 in
      // 0..1 becomes 1. The inner max matters after a reversed range such as [5, 1], which has
      // been reported but still gets here, because std::clamp is undefined when its upper bound
      // lies below its lower one.
      param.initial = std::clamp(param.initial, param.min, std::max(param.min, param.max));
      if (const Node* n = p.Find("seekSpeed");
          n && r.Number(*n, param.seekSpeed, "seekSpeed") && param.seekSpeed < 0)
        r.Error(*n, "seekSpeed must not be negative");
      if (const Node* n = p.Find("global")) {
        if (n->IsScalar() && (n->Text() == "true" || n->Text() == "false"))
          param.global = n->Text() == "true";
        else
          r.Error(*n, "global is true or false");
      }
      if (const Node* fades = p.Find("fades"); fades && r.List(*fades, "fades")) {
        for (const Node& f : fades->Items()) {
          if (!r.Map(f, "a fade")) continue;
          r.OnlyKeys(f, {"stem", "curve"}, "a fade");
          Fade fade;
          const Node* stem = f.Find("stem");
          const Node* curve = f.Find("curve");
          std::string stemName;
          if (!stem || !curve) {
            r.Error(f, "a fade is {stem, curve: [[value, gain], ...]}");
            continue;
          }
          if (!r.Text(*stem, stemName, "a fade's stem")) continue;
          // The stem's name is resolved to its index in stems, which is what StemGains uses, so
          // stems must not be reordered after parsing. The names gathered on the way serve only
          // the error message.
          fade.stem = -1;
          std::vector<std::string> names;
          for (size_t i = 0; i < d->stems.size(); ++i) {
            names.push_back(d->stems[i].name);
            if (d->stems[i].name == stemName) fade.stem = static_cast<int>(i);
          }
          if (fade.stem < 0) {
            r.Error(*stem, fmt::format("no stem is named \"{}\" (the stems are {})", stemName,
                                       fmt::join(names, ", ")));
            continue;
          }
          if (!curve->IsSequence() || curve->Items().empty()) {
            r.Error(*curve, "a curve is a list of [value, gain] points");
            continue;
          }
          for (const Node& pt : curve->Items()) {
            std::pair<float, float> point;
            if (!pt.IsSequence() || pt.Items().size() != 2) {
              r.Error(pt, "a curve point is [value, gain]");
              continue;
            }
            if (!r.Number(pt.Items()[0], point.first, "a curve point's value") ||
                !r.Number(pt.Items()[1], point.second, "a curve point's gain"))
              continue;
            if (point.second < 0 || point.second > 1) r.Error(pt, "a curve point's gain lies in 0..1");
            // Only a falling value is an error; two points at the same value are allowed and make
            // a step. The comparison is with the last point kept, as unreadable points were
            // skipped.
            if (!fade.curve.empty() && point.first < fade.curve.back().first)
              r.Error(pt, "a curve's points go in ascending order of value");
            fade.curve.push_back(point);
          }
          param.fades.push_back(std::move(fade));
        }
      }
      d->parameters.push_back(std::move(param));
    }
  }
  // A single new fault discards the whole description, so a caller never receives one that is half
  // right.
  return errors.size() == before ? d : nullptr;
}

}  // namespace kavel
