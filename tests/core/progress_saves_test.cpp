// Each saved record, written by its own writer and read back by its own reader after its file was torn:
// the saved progress (in the preferences file), the animals' names and the journal's sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress/journal_files.h"
#include "core/progress/persistent_state_machine.h"
#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;
using data::DataFolder;
using data::Prefs;

struct Record {
  const char* name;
  std::string file;
  std::function<void(int)> save;      ///< writes version n of the record through the game's writer
  std::function<std::string()> read;  ///< reads it through the game's reader, as the game starts
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SavedRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavel-records-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    previousRoot = DataFolder::Root();
    DataFolder::SetRoot(dir);
    sink = log::AddSink(
        [this](log::Level level, std::string_view text) {
          if (level == log::Level::Error) errors.emplace_back(text);
        },
        false);
    app = std::make_unique<App>();
  }
  void TearDown() override {
    app.reset();
    sink = {};
    DataFolder::SetRoot(previousRoot);
    fs::remove_all(dir);
  }
  void Restart() {
    app.reset();
    app = std::make_unique<App>();
  }
  /// Cuts the file in half, as a write that was torn would leave it.
  void Tear(const std::string& name) {
    std::string text = Slurp(dir + "/" + name);
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
  }

  std::string dir, previousRoot;
  std::vector<std::string> errors;
  log::SinkToken sink;
  std::unique_ptr<App> app;
};

std::vector<Record> Records() {
  return {
      {"the saved progress", std::string(Prefs::kFileName),
       [](int n) {
         Prefs::Shared().SetString(
             PersistentStateMachine::KAVEL_DATA,
             "{\"SavedState\":{\"Story\":\"Garden\",\"Garden\":\"Stage" + std::to_string(n) + "\"}}");
         ASSERT_TRUE(Prefs::Shared().Save());
       },
       [] {
         const std::string* at = PersistentStateMachine::Dictionary().Find("Garden");
         return at ? *at : std::string("nothing");
       }},
      {"the animals' names", std::string(AnimalNamePairs::kFileName),
       [](int n) {
         AnimalNamePairs names;
         names.AnimalNames.push_back({"otter", "Pip" + std::to_string(n)});
         ASSERT_TRUE(names.Save());
       },
       [] {
         AnimalNamePairs names = AnimalNamePairs::Load();
         return names.AnimalNames.empty() ? std::string("nothing") : names.AnimalNames[0].AnimalName;
       }},
      {"the journal's sections", std::string(SectionsToShow::kFileName),
       [](int n) { SectionsToShow::AddSection("Section" + std::to_string(n)); },
       [] {
         SectionsToShow s = SectionsToShow::Read();
         return s.SectionNames.empty() ? std::string("nothing") : s.SectionNames.back();
       }},
  };
}

// A torn last save costs that save and no more: the game goes on from the one before it, the wreck kept
// aside. With the previous copy torn too, it starts afresh, and both wrecks are kept.
TEST_F(SavedRecordsTest, ATornSaveResumesFromTheSaveBeforeIt) {
  const std::vector<std::string> fresh = {"Stage", "Pip", "Section"};
  const std::vector<Record> records = Records();
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    SCOPED_TRACE(r.name);
    const std::string v1 = fresh[i] + "1", v2 = fresh[i] + "2";
    r.save(1);
    r.save(2);
    Restart();
    EXPECT_EQ(r.read(), v2);
    EXPECT_TRUE(errors.empty());

    Tear(r.file);
    Restart();
    EXPECT_EQ(r.read(), v1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(r.file + ".damaged"), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::is_empty(dir + "/" + r.file + ".damaged"));
    // The copy was put back: the next start reads it without a word, and play saves on from it.
    errors.clear();
    Restart();
    EXPECT_EQ(r.read(), v1);
    r.save(3);
    Restart();
    EXPECT_EQ(r.read(), fresh[i] + "3");
    EXPECT_TRUE(errors.empty());

    Tear(r.file);
    Tear(r.file + ".bak");
    Restart();
    EXPECT_EQ(r.read(), "nothing");
    EXPECT_TRUE(fs::exists(dir + "/" + r.file + ".damaged.2"));
    EXPECT_TRUE(fs::exists(dir + "/" + r.file + ".bak.damaged"));
    EXPECT_FALSE(errors.empty());
    errors.clear();
  }
}

}  // namespace
}  // namespace kavel
