#include "engine/data/prefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/data/data_folder.h"
#include "engine/data/save_file.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::data {

using Json = nlohmann::ordered_json;

struct Prefs::Impl {
  std::string fileName;
  Json values = Json::object();
  bool dirty = false;

  const Json* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
  }
  void Set(std::string_view key, Json value) {
    auto it = values.find(key);
    // JSON calls 1 and 1.0 equal; a key that changes type has changed all the same.
    if (it != values.end() && it->type() == value.type() && *it == value) return;
    values[std::string(key)] = std::move(value);
    dirty = true;
  }
  void WrongType(std::string_view key, const char* wanted) const {
    log::Warning("Preference \"{}\" in {} holds {} {}, not {}; using the fallback", key, fileName,
                 Find(key)->type_name(), Find(key)->dump(-1, ' ', false, Json::error_handler_t::replace),
                 wanted);
  }
  void Load() {
    auto path = DataFolder::PathOf(fileName);
    if (!path) return;
    // ordered_json::parse without exceptions gives a discarded value for bad text; a valid document that
    // is not an object (a list, a bare number) is no store either.
    LoadFile(*path, [&](const std::string& text) {
      Json parsed = Json::parse(text, nullptr, false);
      if (parsed.is_discarded() || !parsed.is_object()) return false;
      values = std::move(parsed);
      return true;
    });
  }
};

Prefs::Prefs(std::string fileName) : impl_(std::make_unique<Impl>()) {
  impl_->fileName = std::move(fileName);
  impl_->Load();
}
Prefs::~Prefs() = default;
Prefs::Prefs(Prefs&&) noexcept = default;
Prefs& Prefs::operator=(Prefs&&) noexcept = default;

Prefs& Prefs::Shared() {
  static AppStatic<Prefs> shared;
  return *shared;
}

void Prefs::SetString(std::string_view key, std::string_view value) { impl_->Set(key, std::string(value)); }
void Prefs::SetInt(std::string_view key, int value) { impl_->Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) {
  // Stored as the double of the float, which reads back as the very same float; JSON has no NaN or
  // infinity, so those would be saved as null and lost.
  if (!std::isfinite(value)) {
    log::Warning("Preference \"{}\" cannot hold {}; it was not changed", key, value);
    return;
  }
  impl_->Set(key, static_cast<double>(value));
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  const Json* v = impl_->Find(key);
  if (!v) return std::string(fallback);
  if (!v->is_string()) {
    impl_->WrongType(key, "a string");
    return std::string(fallback);
  }
  return v->get<std::string>();
}

int Prefs::GetInt(std::string_view key, int fallback) const {
  const Json* v = impl_->Find(key);
  if (!v) return fallback;
  if (v->is_number_unsigned()) {
    if (v->get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())) return v->get<int>();
  } else if (v->is_number_integer()) {
    int64_t n = v->get<int64_t>();
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
  }
  impl_->WrongType(key, "an int");
  return fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
  const Json* v = impl_->Find(key);
  if (!v) return fallback;
  if (!v->is_number()) {
    impl_->WrongType(key, "a float");
    return fallback;
  }
  return v->get<float>();
}

bool Prefs::HasKey(std::string_view key) const { return impl_->Find(key) != nullptr; }

void Prefs::DeleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return;
  impl_->values.erase(it);
  impl_->dirty = true;
}

void Prefs::DeleteAll() {
  if (impl_->values.empty()) return;
  impl_->values = Json::object();
  impl_->dirty = true;
}

bool Prefs::Save() {
  if (!impl_->dirty) return true;
  // A string that is not UTF-8 would make dump() throw; such bytes are written as U+FFFD instead.
  std::string text = impl_->values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (!DataFolder::WriteText(impl_->fileName, text)) return false;
  impl_->dirty = false;
  return true;
}

}  // namespace kavel::data

namespace kavel::data {
namespace {
/// Flushes the preferences when the app goes to the background or is closing: after that it may be
/// killed without another word.
class PrefsFlush final : public System {
  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Run(Phase) override {
    for (const platform::AppEvent& e : platform::Events().app)
      if (e.kind == platform::AppEventKind::Background || e.kind == platform::AppEventKind::Quit)
        Prefs::Shared().Save();
  }
};
KAVEL_SYSTEM(PrefsFlush, 10);
}  // namespace
}  // namespace kavel::data
