/*
 * Keeps the journal's animal names, visible sections and found seeds as JSON files in the data
 * folder, and brings seeds back as status flags. Reading goes through `ReadDataFile`, which hands
 * the text to the type's `FromJson`; writing sends the result of `ToJson` to the folder. No list
 * is cached here: a change reads the file, edits the list and writes the whole file back, so each
 * change builds on the one before.
 */
#include "core/progress/journal_files.h"

#include <algorithm>
#include <chrono>

#include "core/progress/status_monitor.h"
#include "engine/data/data_folder.h"
#include "engine/data/json.h"
#include "engine/data/save_file.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {

constexpr std::string_view kAnimalsSection = "Animals";

/// Reads a data-folder file through `parse`; a refused file is moved aside (and reported) by the loader.
data::ReadOutcome ReadDataFile(std::string_view name, const std::function<bool(const std::string&)>& parse) {
  auto path = data::DataFolder::PathOf(name);
  // A name without a path counts as a missing file, so callers need only one way to handle both.
  if (!path) return data::ReadOutcome::Missing;
  return data::LoadFile(*path, parse);
}

}  // namespace

// The member names written here must stay the same as those `FromJson` looks up, or saved files
// will be refused.
std::string AnimalNamePairs::ToJson() const {
  json::Value list = json::Value::Array();
  for (const auto& a : AnimalNames) {
    json::Value entry = json::Value::Object();
    entry.members.emplace_back("AnimalType", json::Value::String(a.AnimalType));
    entry.members.emplace_back("AnimalName", json::Value::String(a.AnimalName));
    list.items.push_back(std::move(entry));
  }
  json::Value root = json::Value::Object();
  root.members.emplace_back("AnimalNames", std::move(list));
  return json::Write(root);
}

bool AnimalNamePairs::FromJson(std::string_view text, AnimalNamePairs& out) {
  auto v = json::Parse(text);
  if (!v || !v->Is(json::Value::Kind::Object)) return false;
  const json::Value* list = v->Find("AnimalNames");
  if (!list || !list->Is(json::Value::Kind::Array)) return false;
  // Entries are gathered in a local list and handed over only at the end. One bad entry refuses
  // the whole text and leaves `out` untouched.
  AnimalNamePairs read;
  for (const json::Value& item : list->items) {
    if (!item.Is(json::Value::Kind::Object)) return false;
    const json::Value* type = item.Find("AnimalType");
    const json::Value* name = item.Find("AnimalName");
    if (!type || !name || !type->Is(json::Value::Kind::String) || !name->Is(json::Value::Kind::String))
      return false;
    read.AnimalNames.push_back({type->text, name->text});
  }
  out = std::move(read);
  return true;
}

AnimalNamePairs AnimalNamePairs::Load() {
  AnimalNamePairs names;
  auto parse = [&names](const std::string& text) { return FromJson(text, names); };
  // On a first start the default is written and then read back below, so `names` is filled by the
  // same parser as on later starts.
  if (!data::DataFolder::Exists(kFileName)) {
    log::Info("Animal Naming Json Does Not Exist Copying Default");
    data::DataFolder::WriteText(kFileName, kDefaultText);
  }
  if (ReadDataFile(kFileName, parse) == data::ReadOutcome::Damaged) {
    // The damaged file has been moved aside; start again from the default, as on a first start.
    names = {};
    data::DataFolder::WriteText(kFileName, kDefaultText);
  }
  return names;
}

bool AnimalNamePairs::Save() const { return data::DataFolder::WriteText(kFileName, ToJson()); }

std::string SectionsToShow::ToJson() const {
  json::Value list = json::Value::Array();
  for (const auto& s : SectionNames) list.items.push_back(json::Value::String(s));
  json::Value root = json::Value::Object();
  root.members.emplace_back("SectionNames", std::move(list));
  return json::Write(root);
}

bool SectionsToShow::FromJson(std::string_view text, SectionsToShow& out) {
  auto v = json::Parse(text);
  if (!v || !v->Is(json::Value::Kind::Object)) return false;
  const json::Value* list = v->Find("SectionNames");
  if (!list || !list->Is(json::Value::Kind::Array)) return false;
  SectionsToShow read;
  for (const json::Value& item : list->items) {
    // As with the animal names, a single entry that is not a string refuses the whole list.
    if (!item.Is(json::Value::Kind::String)) return false;
    read.SectionNames.push_back(item.text);
  }
  out = std::move(read);
  return true;
}

SectionsToShow SectionsToShow::Read() {
  SectionsToShow sections;
  // The outcome is not needed: a missing or refused file leaves `sections` empty, because
  // `FromJson` fills it only on success.
  ReadDataFile(kFileName, [&sections](const std::string& text) { return FromJson(text, sections); });
  return sections;
}

void SectionsToShow::AddSection(std::string_view section) {
  // A steady clock, so that a change of the system time cannot distort the measured duration.
  auto started = std::chrono::steady_clock::now();
  SectionsToShow sections;
  // The file is opened only if it exists. Absent, unreadable and refused files all end the same
  // way: the list starts over with `kFirstSection`.
  bool read =
      data::DataFolder::Exists(kFileName) && ReadDataFile(kFileName, [&sections](const std::string& text) {
                                               return FromJson(text, sections);
                                             }) == data::ReadOutcome::Ok;
  if (!read) {
    sections.SectionNames = {std::string(kFirstSection)};
    data::DataFolder::WriteText(kFileName, sections.ToJson());
  }
  // A section is listed once. Adding "Animals" a second time leaves the list as it is, though the
  // file is still written again.
  if (std::find(sections.SectionNames.begin(), sections.SectionNames.end(), section) ==
      sections.SectionNames.end())
    sections.SectionNames.emplace_back(section);
  data::DataFolder::WriteText(kFileName, sections.ToJson());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  log::Info("ManageEnabledPages.AddSection took {0} second(s)", seconds);
}

std::string SeedsFound::ToJson() const {
  json::Value list = json::Value::Array();
  for (const auto& s : Seeds) {
    json::Value entry = json::Value::Object();
    entry.members.emplace_back("SeedName", json::Value::String(s.SeedName));
    // A JSON bool carries its value as the text "true" or "false", which is what `FromJson`
    // compares against.
    json::Value struck;
    struck.kind = json::Value::Kind::Bool;
    struck.text = s.Struck ? "true" : "false";
    entry.members.emplace_back("Struck", std::move(struck));
    list.items.push_back(std::move(entry));
  }
  json::Value root = json::Value::Object();
  root.members.emplace_back("Seeds", std::move(list));
  return json::Write(root);
}

bool SeedsFound::FromJson(std::string_view text, SeedsFound& out) {
  auto v = json::Parse(text);
  if (!v || !v->Is(json::Value::Kind::Object)) return false;
  const json::Value* list = v->Find("Seeds");
  if (!list || !list->Is(json::Value::Kind::Array)) return false;
  SeedsFound read;
  for (const json::Value& item : list->items) {
    if (!item.Is(json::Value::Kind::Object)) return false;
    const json::Value* name = item.Find("SeedName");
    const json::Value* struck = item.Find("Struck");
    // An empty name refuses the file too: the name is the key that `Record` searches by and that
    // `Restore` builds its flags from.
    if (!name || !struck || !name->Is(json::Value::Kind::String) || !struck->Is(json::Value::Kind::Bool) ||
        name->text.empty())
      return false;
    read.Seeds.push_back({name->text, struck->text == "true"});
  }
  out = std::move(read);
  return true;
}

SeedsFound SeedsFound::Read() {
  SeedsFound seeds;
  ReadDataFile(kFileName, [&seeds](const std::string& text) { return FromJson(text, seeds); });
  return seeds;
}

bool SeedsFound::Save() const { return data::DataFolder::WriteText(kFileName, ToJson()); }

namespace {
// Shared by both record calls. Striking a seed that was never found changes nothing and writes no
// file; finding a seed that is already struck sets it back to unstruck.
void Record(std::string_view seed, bool struck) {
  SeedsFound seeds = SeedsFound::Read();
  auto it = std::find_if(seeds.Seeds.begin(), seeds.Seeds.end(),
                         [&](const SeedFound& s) { return s.SeedName == seed; });
  if (it == seeds.Seeds.end()) {
    if (struck) return;
    // `insert` may move the elements, so `it` is taken anew from its result before it is used
    // below.
    it = seeds.Seeds.insert(seeds.Seeds.end(), {std::string(seed), false});
  }
  it->Struck = struck;
  seeds.Save();
}
}  // namespace

void SeedsFound::RecordFound(std::string_view seed) { Record(seed, false); }
void SeedsFound::RecordStruck(std::string_view seed) { Record(seed, true); }

void SeedsFound::Restore() {
  StatusMonitor& flags = StatusMonitor::Instance();
  // `Seeds` is a data member of the temporary that `Read` returns, so the loop keeps that whole
  // temporary alive. Going through a function that returns a reference would not do so before
  // C++23.
  for (const SeedFound& s : Read().Seeds) {
    // Only absent flags are filled in; one that is already set wins over the file. A struck seed
    // gets two flags, its name and the text "1", an unstruck seed only the first.
    if (!flags.HasKey(NameFlag(s.SeedName))) flags.Set(NameFlag(s.SeedName), FlagValue(s.SeedName));
    if (s.Struck && !flags.HasKey(StruckFlag(s.SeedName)))
      flags.Set(StruckFlag(s.SeedName), FlagValue(std::string("1")));
  }
}

void UpdateAnimalName(AnimalNamePairs& names, std::string_view imageName, std::string_view animalName) {
  // The file is the starting point, not what the caller passed: `names` is replaced first, and
  // comes back holding the updated list.
  names = AnimalNamePairs::Load();
  // Each image has one name: a known `imageName` is renamed in place and an unknown one is added
  // at the end.
  auto it = std::find_if(names.AnimalNames.begin(), names.AnimalNames.end(),
                         [&](const AnimalNames& a) { return a.AnimalType == imageName; });
  if (it != names.AnimalNames.end())
    it->AnimalName = animalName;
  else
    names.AnimalNames.push_back({std::string(imageName), std::string(animalName)});
  names.Save();
  // Naming an animal also makes its journal section visible; repeated calls do not list it twice.
  SectionsToShow::AddSection(kAnimalsSection);
}

}  // namespace kavel
