#pragma once
// The preference store: strings, ints and floats by key, kept as one JSON object in the data folder
// (prefs.json), keys in the order they were first set. It is read when it is made and written only by
// Save, through the safe write, so an unsaved change is lost if the app is killed: callers that must not
// lose a change save at once.
//
// A value keeps its type: GetInt of a string gives the fallback and a warning. GetFloat reads an int too,
// since a hand-edited file may well say 1 for 1.0.
#include <memory>
#include <string>
#include <string_view>

namespace kavel::data {

class Prefs {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  /// The store in `fileName` inside the data folder, loaded at once. A malformed file is moved aside and
  /// reported, and the store starts empty.
  explicit Prefs(std::string fileName = std::string(kFileName));
  ~Prefs();
  Prefs(Prefs&&) noexcept;
  Prefs& operator=(Prefs&&) noexcept;

  /// The game's store. Every new App starts with a fresh one read from the data folder.
  static Prefs& Shared();

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Writes the store if it changed since it was loaded or last saved. Returns false (logged) when the
  /// write failed; the change is kept, so a later Save tries again.
  bool Save();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kavel::data
