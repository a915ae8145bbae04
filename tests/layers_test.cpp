// The source tree's includes point one way: engine <- behaviours <- core <- journal, puzzles <- minigames
// <- app. Inside the engine the folders form no cycle, and each outside library is included by one engine
// folder only, from its sources: the headers that components include see GLM and fmt alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavel {
namespace {

namespace fs = std::filesystem;

/// Each top folder's place in the order: a folder may include its own files and those of lower places.
/// Journal and puzzles stand side by side and do not include each other.
const std::map<std::string, int> kLayers = {{"engine", 0},  {"behaviours", 1}, {"core", 2}, {"journal", 3},
                                            {"puzzles", 3}, {"minigames", 4},  {"app", 5}};

/// The outside libraries by the start of their headers' names. GLM and fmt may be included anywhere; the
/// command-line library belongs to the programs, not the engine.
struct Library {
  const char* name;
  std::vector<std::string> prefixes;
  bool inEngine = true;
};
const std::vector<Library> kLibraries = {
    {"SDL2", {"SDL2/", "SDL.h", "SDL_"}},
    {"OpenGL ES", {"GLES2/", "GLES3/", "EGL/", "KHR/"}},
    {"Box2D", {"box2d/"}},
    {"yaml-cpp", {"yaml-cpp/"}},
    {"nlohmann-json", {"nlohmann/"}},
    {"FreeType", {"ft2build.h", "freetype/"}},
    {"HarfBuzz", {"hb.h", "hb-"}},
    {"utfcpp", {"utf8.h", "utf8/"}},
    {"Vorbis", {"vorbis/", "ogg/"}},
    {"Dear ImGui", {"imgui"}},
    {"stb", {"stb_", "stb/"}},
    {"CLI11", {"CLI/"}, false},
};

const Library* LibraryOf(const std::string& header) {
  for (const Library& lib : kLibraries)
    for (const std::string& p : lib.prefixes)
      if (header.rfind(p, 0) == 0) return &lib;
  return nullptr;
}

struct Include {
  std::string file;    // relative to the source root, with '/'
  int line;            // 1-based
  std::string header;  // as written between the quotes or brackets
  bool angled;
};

/// The header of an #include line: what stands between its quotes or brackets, and whether they are
/// brackets. False for any other line. (By hand: std::regex trips the optimiser's uninitialised-use
/// warning in sanitized builds.)
bool ParseInclude(const std::string& line, std::string& header, bool& angled) {
  auto skipSpace = [&](size_t i) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i;
  };
  size_t i = skipSpace(0);
  if (i >= line.size() || line[i] != '#') return false;
  i = skipSpace(i + 1);
  if (line.compare(i, 7, "include") != 0) return false;
  i = skipSpace(i + 7);
  if (i >= line.size() || (line[i] != '<' && line[i] != '"')) return false;
  angled = line[i] == '<';
  const size_t end = line.find_first_of(">\"", i + 1);
  if (end == std::string::npos || end == i + 1) return false;
  header = line.substr(i + 1, end - i - 1);
  return true;
}

std::vector<Include> ReadIncludes(const fs::path& root) {
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text, header;
    bool angled = false;
    for (int n = 1; std::getline(in, text); ++n)
      if (ParseInclude(text, header, angled))
        out.push_back({fs::relative(entry.path(), root).generic_string(), n, header, angled});
  }
  std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

/// The first `depth` folders of a path ("engine/render/x.h", 2: "engine/render").
std::string Head(const std::string& path, int depth) {
  size_t at = 0;
  for (int i = 0; i < depth && at != std::string::npos; ++i) at = path.find('/', i == 0 ? 0 : at + 1);
  return at == std::string::npos ? path : path.substr(0, at);
}

std::string Where(const Include& inc) { return inc.file + ":" + std::to_string(inc.line) + ": "; }

/// Every include under `root` (a source tree: root/engine, root/core, ...) that breaks the rules, as
/// "file:line: what", and each cycle among the engine's folders.
std::vector<std::string> IncludeFaults(const fs::path& root) {
  std::vector<std::string> faults;
  std::map<std::string, std::set<std::string>> engineEdges;  // folder -> folders it includes
  std::map<std::string, const Include*> engineEdgeSeen;      // "a>b" -> the first include of it
  std::map<const Library*, std::map<std::string, const Include*>> libraryFolders;
  const std::vector<Include> includes = ReadIncludes(root);

  for (const Include& inc : includes) {
    const std::string top = Head(inc.file, 1);
    const bool header = inc.file.size() > 2 && inc.file.compare(inc.file.size() - 2, 2, ".h") == 0;
    if (inc.angled) {
      const Library* lib = LibraryOf(inc.header);
      if (!lib) continue;
      if (!lib->inEngine) {
        if (top != "app")
          faults.push_back(Where(inc) + lib->name + " is for the programs in app only, not " + top);
        continue;
      }
      if (top != "engine") {
        faults.push_back(Where(inc) + lib->name + " is included outside the engine, in " + top);
        continue;
      }
      if (header)
        faults.push_back(Where(inc) + lib->name +
                         " is included by a header; keep it in the folder's sources");
      libraryFolders[lib].emplace(Head(inc.file, 2), &inc);
      continue;
    }
    const std::string target = Head(inc.header, 1);
    auto from = kLayers.find(top), to = kLayers.find(target);
    if (from == kLayers.end() || to == kLayers.end() || inc.header.find('/') == std::string::npos) continue;
    if (top != target && to->second >= from->second)
      faults.push_back(Where(inc) + top + " may not include " + target + " (\"" + inc.header + "\")");
    if (top == "engine" && target == "engine") {
      const std::string a = Head(inc.file, 2), b = Head(inc.header, 2);
      if (a != b && engineEdges[a].insert(b).second) engineEdgeSeen[a + ">" + b] = &inc;
    }
  }

  for (const auto& [lib, folders] : libraryFolders) {
    if (folders.size() < 2) continue;
    std::string list;
    for (const auto& [folder, inc] : folders)
      list += (list.empty() ? "" : ", ") + folder + " (" + inc->file + ":" + std::to_string(inc->line) + ")";
    faults.push_back(std::string(lib->name) + " is included by more than one engine folder: " + list);
  }

  // Each cycle once, by a depth-first walk from each folder in name order.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const std::string& next : engineEdges[folder]) {
      if (state[next] == 1) {
        std::string cycle;
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
          cycle += *it + " -> ";
        const Include* closing = engineEdgeSeen[folder + ">" + next];
        faults.push_back("engine folders include each other: " + cycle + next + " (closed at " +
                         closing->file + ":" + std::to_string(closing->line) + ")");
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, edges] : engineEdges)
    if (state[folder] == 0) visit(folder);
  return faults;
}

TEST(Layers, TheGamesSourcesIncludeOneWay) {
  const fs::path src = fs::path(KAVEL_TEST_DATA) / ".." / ".." / "src";
  ASSERT_TRUE(fs::is_directory(src / "engine")) << src;
  const std::vector<std::string> faults = IncludeFaults(src);
  for (const std::string& f : faults) ADD_FAILURE() << f;
  EXPECT_GT(ReadIncludes(src).size(), 1000u) << "the tree was not read";
}

/// A source tree of the test's own, a file a line.
class ScratchTree {
 public:
  explicit ScratchTree(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string pattern = (fs::temp_directory_path() / "kavel-layers-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch tree");
    dir_ = pattern;
    for (const auto& [file, text] : files) {
      fs::create_directories((dir_ / file).parent_path());
      std::ofstream(dir_ / file) << text << "\n";
    }
  }
  ~ScratchTree() { fs::remove_all(dir_); }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

TEST(Layers, EachWayOfBreakingTheOrderIsNamedWithItsLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> faults;  // each found in one fault, in order; none when empty
  } cases[] = {
      {"a clean tree",
       {{"engine/scene/a.h", "#include <vector>\n#include <glm/glm.hpp>"},
        {"engine/render/b.cpp", "#include \"engine/scene/a.h\"\n#include <GLES3/gl3.h>"},
        {"core/c.h", "#include \"behaviours/d.h\"\n#include <fmt/format.h>"},
        {"minigames/m/m.cpp", "#include \"journal/j/j.h\"\n#include \"puzzles/p/p.h\""},
        {"app/main.cpp", "#include <CLI/CLI.hpp>\n#include \"minigames/m/m.h\""}},
       {}},
      {"an include up the order",
       {{"core/stage/s.cpp", "// story\n#include \"engine/scene/a.h\"\n#include \"journal/book/b.h\""}},
       {"core/stage/s.cpp:3: core may not include journal"}},
      {"journal and puzzles side by side",
       {{"journal/book/b.cpp", "#include \"puzzles/drop/d.h\""}},
       {"journal/book/b.cpp:1: journal may not include puzzles"}},
      {"the engine reaching into the game",
       {{"engine/ui/u.h", "#include \"behaviours/pulse/p.h\""}},
       {"engine/ui/u.h:1: engine may not include behaviours"}},
      {"a library outside the engine",
       {{"puzzles/ring/r.cpp", "#include <box2d/box2d.h>"}},
       {"puzzles/ring/r.cpp:1: Box2D is included outside the engine, in puzzles"}},
      {"a library in a header",
       {{"engine/physics/world.h", "#include <box2d/box2d.h>"}},
       {"engine/physics/world.h:1: Box2D is included by a header"}},
      {"a library in two engine folders",
       {{"engine/platform/w.cpp", "#include <SDL2/SDL.h>"}, {"engine/sound/s.cpp", "#include <SDL2/SDL.h>"}},
       {"SDL2 is included by more than one engine folder: engine/platform (engine/platform/w.cpp:1), "
        "engine/sound (engine/sound/s.cpp:1)"}},
      {"the command line in the engine",
       {{"engine/data/d.cpp", "#include <CLI/CLI.hpp>"}},
       {"engine/data/d.cpp:1: CLI11 is for the programs in app only"}},
      {"engine folders in a ring",
       {{"engine/camera/c.cpp", "#include \"engine/touch/t.h\""},
        {"engine/touch/t.cpp", "#include \"engine/ui/u.h\""},
        {"engine/ui/u.cpp", "#include \"engine/camera/c.h\"\n#include \"engine/scene/s.h\""}},
       {"engine folders include each other: engine/camera -> engine/touch -> engine/ui -> engine/camera "
        "(closed at engine/ui/u.cpp:1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchTree tree(c.files);
    const std::vector<std::string> faults = IncludeFaults(tree.Dir());
    ASSERT_EQ(faults.size(), c.faults.size()) << (faults.empty() ? "" : faults.front());
    for (size_t i = 0; i < faults.size(); ++i)
      EXPECT_NE(faults[i].find(c.faults[i]), std::string::npos) << faults[i];
  }
}

}  // namespace
}  // namespace kavel
