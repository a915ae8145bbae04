// kavel-dev check: builds every stage, template, scene and data asset without playing any of them, and
// prints one "file:line: message" per fault.
#include <fmt/format.h>

#include <set>

#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/yaml.h"
#include "engine/scene/app.h"
#include "kavel-dev/command.h"

namespace kavel::dev {
namespace {

// The kind is chosen by extension and top folder together, and the first match in the order of
// AllAssetKinds wins. Null means that no kind claims the file.
const AssetKind* KindOfFile(const std::string& rel) {
  // A path with no slash gives the whole path as its folder; the size test below keeps such a file
  // from matching a folder of the same name.
  std::string folder = rel.substr(0, rel.find('/'));
  for (const AssetKind* k : AllAssetKinds()) {
    if (!rel.ends_with(k->extension)) continue;
    for (const std::string& f : k->folders)
      if (f == folder && rel.size() > folder.size()) return k;
  }
  return nullptr;
}

// A content folder without a scene list passes. A list that does not parse or is not a sequence
// gives one fault and ends the check, as there are no entries to go through.
void CheckSceneList(std::vector<std::string>& faults) {
  std::optional<std::string> text = content::Read("scenes");
  if (!text) return;
  YamlResult r = ParseYaml(*text, "scenes.yaml");
  if (!r.root) {
    faults.push_back(r.error);
    return;
  }
  if (!r.root->IsSequence()) {
    faults.push_back(fmt::format("{}: expected a list of scene names", r.root->Where()));
    return;
  }
  std::set<std::string> seen;
  for (const Node& n : r.root->Items()) {
    // The order matters: the text is looked up only once it is known to be a valid key, and a name
    // enters the set only when its scene exists. Each entry thus gives one fault at most, and a
    // missing scene listed twice is reported as missing both times.
    if (!n.IsScalar() || !content::ValidKey(n.Text())) {
      faults.push_back(fmt::format("{}: expected a scene name", n.Where()));
    } else if (!content::Exists("scenes/" + n.Text())) {
      faults.push_back(
          fmt::format("{}: there is no scene \"{}\" (scenes/{}.yaml)", n.Where(), n.Text(), n.Text()));
    } else if (!seen.insert(n.Text()).second) {
      faults.push_back(fmt::format("{}: \"{}\" is listed twice", n.Where(), n.Text()));
    }
  }
}

}  // namespace
}  // namespace kavel::dev

KAVEL_DEV_COMMAND(check, "validates all content; one file:line: message per fault") {
  // Static because the option is bound to it here but read in the returned function, which runs
  // after this setup has returned.
  static std::string dir;
  cmd.add_option("--content", dir, "the content folder (default: the one beside the executable)");
  return [] {
    using namespace kavel;
    // Set before anything below reads content, so that the file list, the assets and the scene
    // list come from the same folder.
    if (!dir.empty()) content::SetRoot(dir);
    App app;
    std::vector<std::string> faults;
    Assets& assets = Assets::Get();
    // What Load returns is ignored below, so an asset's faults reach the list only through this
    // sink. It has to be in place before the first Load.
    assets.SetErrorSink([&](const std::string& line) { faults.push_back(line); });
    int checked = 0;
    for (const std::string& rel : content::AllFiles()) {
      // CheckSceneList reads this file itself; parsed here as well, a syntax error in it would be
      // reported twice.
      if (rel == "scenes.yaml") continue;
      const AssetKind* kind = kavel::dev::KindOfFile(rel);
      if (kind) {
        std::string key = content::KeyOf(rel, kind->extension);
        // Each file is built once; what others use is found built (or found failed, already reported).
        assets.Load(kind->type, key);
        ++checked;
      } else if (rel.ends_with(".yaml")) {
        // Not a kind of asset this program knows; its text must still read.
        std::optional<std::string> text = content::Read(rel);
        YamlResult r = ParseYaml(text ? *text : "", rel);
        if (!r.root) faults.push_back(r.error);
        ++checked;
      }
    }
    kavel::dev::CheckSceneList(faults);
    for (const std::string& f : faults) fmt::print("{}\n", f);
    // The summary goes to stderr, so stdout carries fault lines alone.
    fmt::print(stderr, "checked {} files in {}: {} faults\n", checked, content::Root(), faults.size());
    return faults.empty() ? 0 : 1;
  };
}

// A stage of 300 objects in the shape of hand-written data: read from text and built into a stored tree.
#include <chrono>

#include "engine/data/tree_builder.h"

namespace {
// 30 groups of one parent and 9 leaves make the 300; the root comes on top. Leaf3 of Group2 stands
// at [3.5, 2] with rotation 30.
std::string Stage300() {
  std::string text = "name: Bench\nchildren:\n";
  for (int i = 0; i < 30; ++i) {
    text += fmt::format("  - name: Group{}\n    at: [{}, -2, 1]\n    scale: [1, 1.5]\n    children:\n", i, i);
    for (int j = 0; j < 9; ++j)
      text += fmt::format("      - {{name: Leaf{}, at: [{}.5, {}], rotation: {}, tag: Leaf, layer: 3}}\n", j,
                          j, i, j * 10);
  }
  return text;
}
[[maybe_unused]] const bool kStageBench = kavel::dev::AddWorkload("stage-300", [] {
  return kavel::dev::Workload([] {
    // Built on the first round, before the clock starts, so no round's time includes making the
    // text.
    static const std::string text = Stage300();
    auto start = std::chrono::steady_clock::now();
    {
      kavel::App app;
      kavel::YamlResult parsed = kavel::ParseYaml(text, "stages/bench.yaml");
      kavel::AssetBuild build;
      kavel::TreeBuilder builder(build);
      kavel::Object* root = builder.Build(*parsed.root, nullptr, "Bench");
      builder.Resolve(true);
      kavel::Object::DestroyImmediate(root);
    }
    // The App's scope has closed by now, so its construction and teardown count in the time along
    // with parsing and building.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  });
});
}  // namespace
