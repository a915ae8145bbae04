#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/data/save_file.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::data {
namespace {

namespace fs = std::filesystem;

// Passes every call through, counting them, and fails the one numbered `failAt` (or, for a short write,
// lets that write take half its bytes and fails the next).
class FaultyOps : public FileOps {
 public:
  int failAt = -1;
  int failErrno = EIO;
  bool shortWrite = false;
  int writeLimit = 0;  ///< bytes per write; 0 for no limit
  std::vector<std::string> calls;

  int Open(const char* path, int flags, unsigned mode) override {
    return Fail("open") ? -1 : FileOps::Open(path, flags, mode);
  }
  long Read(int fd, void* b, unsigned long n) override { return Fail("read") ? -1 : FileOps::Read(fd, b, n); }
  long Write(int fd, const void* b, unsigned long n) override {
    if (writeLimit > 0 && n > static_cast<unsigned long>(writeLimit)) n = writeLimit;
    bool failing = Fail("write");
    if (failing && shortWrite && n > 1) {
      shortWrite = false;
      failAt = static_cast<int>(calls.size());  // the next call fails
      return FileOps::Write(fd, b, n / 2);
    }
    return failing ? -1 : FileOps::Write(fd, b, n);
  }
  int Fsync(int fd) override { return Fail("fsync") ? -1 : FileOps::Fsync(fd); }
  int Close(int fd) override {
    // A failed close still closes on Linux; so does this one, or the test would leak descriptors.
    bool failing = Fail("close");
    int rc = FileOps::Close(fd);
    return failing ? -1 : rc;
  }
  int Rename(const char* a, const char* b) override { return Fail("rename") ? -1 : FileOps::Rename(a, b); }
  int Unlink(const char* p) override { return Fail("unlink") ? -1 : FileOps::Unlink(p); }

 private:
  bool Fail(const char* name) {
    calls.emplace_back(name);
    if (static_cast<int>(calls.size()) - 1 != failAt) return false;
    errno = failErrno;
    return true;
  }
};

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavel-saves-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previousRoot_ = DataFolder::Root();
    DataFolder::SetRoot(dir_);
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view text) {
          (level == log::Level::Error ? errors_ : warnings_).emplace_back(text);
        },
        false);
  }
  void TearDown() override {
    sink_ = {};
    DataFolder::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool ErrorMentions(const std::string& what) const {
    for (auto& e : errors_)
      if (e.find(what) != std::string::npos) return true;
    return false;
  }

  std::string dir_;
  std::string previousRoot_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  log::SinkToken sink_;
};

using SaveWrite = SaveTest;
using SaveRead = SaveTest;
using SaveDataFolder = SaveTest;
using PrefsStore = SaveTest;

TEST_F(SaveWrite, ReplacesTheWholeFileEvenWhenWritesTrickle) {
  Put("f.json", "an old text that is longer than the new one");
  EXPECT_TRUE(WriteFileSafely(Path("f.json"), "new"));
  EXPECT_EQ(Get("f.json"), "new");

  FaultyOps trickle;
  trickle.writeLimit = 3;  // write(2) may take fewer bytes than it is given
  ScopedFileOps scope(trickle);
  std::string big(10000, 'x');
  big += "end";
  EXPECT_TRUE(WriteFileSafely(Path("f.json"), big));
  EXPECT_EQ(Get("f.json"), big);
  EXPECT_EQ(Files(), std::vector<std::string>{"f.json"});
  EXPECT_TRUE(errors_.empty());
}

// Fail each system call of a save in turn: every one must leave the old file or the new one, never a
// mixture or nothing, remove the temporary file, report failure and log an error naming the file.
TEST_F(SaveWrite, EveryFailurePointLeavesOldOrNew) {
  FaultyOps counter;
  {
    ScopedFileOps scope(counter);
    Put("f.json", "old");
    ASSERT_TRUE(WriteFileSafely(Path("f.json"), "new"));
  }
  const std::vector<std::string> steps = counter.calls;
  ASSERT_GE(steps.size(), 7u) << "open, write, fsync, close, rename, open folder, fsync folder, close folder";

  bool renamed = false;
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k) + " (" + steps[k] + ")");
    Put("f.json", "old");
    errors_.clear();
    FaultyOps faulty;
    faulty.failAt = static_cast<int>(k);
    {
      ScopedFileOps scope(faulty);
      EXPECT_FALSE(WriteFileSafely(Path("f.json"), "new"));
    }
    if (steps[k] == "rename") renamed = true;
    EXPECT_EQ(Get("f.json"), renamed && steps[k] != "rename" ? "new" : "old");
    EXPECT_EQ(Files(), std::vector<std::string>{"f.json"});
    EXPECT_TRUE(ErrorMentions(Path("f.json")));
  }
}

TEST_F(SaveWrite, NamedFaultsLeaveTheOldFileAndSaySo) {
  struct Case {
    const char* name;
    const char* failing;  // the call that fails
    int err;
    bool shortWrite;
  };
  const Case cases[] = {
      {"full disk", "write", ENOSPC, false},
      {"read-only folder", "open", EROFS, false},
      {"short write, then a full disk", "write", ENOSPC, true},
      {"failed rename", "rename", EXDEV, false},
      {"failed fsync", "fsync", EIO, false},
      {"failed close", "close", EIO, false},
  };
  const std::string old = "{\"kept\": true}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("p.json", old);
    errors_.clear();
    FaultyOps probe;
    {
      ScopedFileOps scope(probe);
      ASSERT_TRUE(WriteFileSafely(Path("probe.json"), "x"));
    }
    fs::remove(Path("probe.json"));
    auto at = std::find(probe.calls.begin(), probe.calls.end(), c.failing) - probe.calls.begin();
    FaultyOps faulty;
    faulty.failAt = static_cast<int>(at);
    faulty.failErrno = c.err;
    faulty.shortWrite = c.shortWrite;
    {
      ScopedFileOps scope(faulty);
      EXPECT_FALSE(WriteFileSafely(Path("p.json"), std::string(4096, 'n')));
    }
    EXPECT_EQ(Get("p.json"), old);
    EXPECT_EQ(Files(), std::vector<std::string>{"p.json"});
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(Path("p.json")), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(std::strerror(c.err)), std::string::npos) << errors_[0];
  }
}

TEST_F(SaveRead, MissingIsQuietAndDamagedCopiesAreNeverOverwritten) {
  auto refuse = [](const std::string&) { return false; };
  EXPECT_EQ(LoadFile(Path("s.json"), refuse), ReadOutcome::Missing);
  EXPECT_TRUE(errors_.empty());

  for (int i = 1; i <= 11; ++i) {
    Put("s.json", "garbage " + std::to_string(i));
    EXPECT_EQ(LoadFile(Path("s.json"), refuse), ReadOutcome::Damaged);
    EXPECT_FALSE(fs::exists(Path("s.json")));
  }
  EXPECT_EQ(Get("s.json.damaged"), "garbage 1");
  EXPECT_EQ(Get("s.json.damaged.2"), "garbage 2");
  EXPECT_EQ(Get("s.json.damaged.8"), "garbage 8");
  EXPECT_EQ(Get("s.json.damaged.9"),
            "garbage 11");  // the last slot takes the newest, so the count is bounded
  EXPECT_EQ(Files().size(), 9u);
  ASSERT_EQ(errors_.size(), 11u);
  EXPECT_NE(errors_[0].find(Path("s.json")), std::string::npos);
  EXPECT_NE(errors_[1].find(Path("s.json.damaged.2")), std::string::npos) << errors_[1];

  Put("s.json", "fine");
  std::string seen;
  EXPECT_EQ(LoadFile(Path("s.json"), [&](const std::string& t) { return seen = t, true; }), ReadOutcome::Ok);
  EXPECT_EQ(seen, "fine");
}

TEST_F(SaveRead, AnUnreadableFileIsKeptAside) {
  Put("s.json", "whatever");
  FaultyOps faulty;
  faulty.failAt = 1;  // open succeeds, the first read fails
  std::string text = "stale";
  {
    ScopedFileOps scope(faulty);
    EXPECT_EQ(ReadFile(Path("s.json"), text), ReadOutcome::Damaged);
  }
  EXPECT_EQ(faulty.calls[1], "read");
  EXPECT_EQ(text, "");
  EXPECT_EQ(Get("s.json.damaged"), "whatever");
  EXPECT_TRUE(ErrorMentions(Path("s.json.damaged")));
}

TEST_F(SaveDataFolder, RefusesNamesThatLeaveTheFolder) {
  fs::create_directories(dir_ + "/inner");
  DataFolder::SetRoot(dir_ + "/inner");
  const char* refused[] = {"",
                           "/etc/passwd",
                           "..",
                           "../outside.json",
                           "a/../../outside.json",
                           "a/..",
                           "./x.json",
                           "a//b.json",
                           "a/",
                           "..\\outside.json",
                           "x/./y"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    errors_.clear();
    EXPECT_FALSE(DataFolder::PathOf(name));
    EXPECT_FALSE(DataFolder::WriteText(name, "x"));
    EXPECT_FALSE(DataFolder::ReadText(name));
    EXPECT_FALSE(DataFolder::Exists(name));
    EXPECT_FALSE(DataFolder::Delete(name));
    EXPECT_EQ(errors_.size(), 5u);
  }
  EXPECT_FALSE(DataFolder::WriteText(std::string_view("a\0b", 3), "x"));
  EXPECT_EQ(Files(), std::vector<std::string>{"inner"});  // nothing landed beside the folder
  EXPECT_TRUE(fs::is_empty(dir_ + "/inner"));
}

TEST_F(SaveDataFolder, ReadsWritesAndDeletesWholeFiles) {
  errors_.clear();
  EXPECT_FALSE(DataFolder::Exists("AnimalNames.json"));
  EXPECT_FALSE(DataFolder::ReadText("AnimalNames.json"));
  EXPECT_TRUE(DataFolder::Delete("AnimalNames.json"));  // already gone is fine
  EXPECT_TRUE(errors_.empty());

  for (const char* name : {"AnimalNames.json", "journal/..sections.json"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(DataFolder::WriteText(name, "{\"AnimalNames\":[]}"));
    EXPECT_TRUE(DataFolder::Exists(name));
    EXPECT_EQ(DataFolder::ReadText(name).value_or("missing"), "{\"AnimalNames\":[]}");
    EXPECT_TRUE(DataFolder::WriteText(name, ""));
    EXPECT_EQ(DataFolder::ReadText(name).value_or("missing"), "");
    EXPECT_TRUE(DataFolder::Delete(name));
    EXPECT_FALSE(DataFolder::Exists(name));
  }
  EXPECT_TRUE(errors_.empty());

  DataFolder::SetRoot("");
  EXPECT_FALSE(DataFolder::WriteText("x.json", "x"));
  EXPECT_TRUE(ErrorMentions("No data folder"));
}

TEST_F(PrefsStore, ValuesKeepTheirTypesAndOrderAcrossARestart) {
  {
    data::Prefs p;
    p.SetString("KAVEL_DATA", R"({"SavedState":{"Game":"Shore"}})");
    p.SetInt("first_open", 1);
    p.SetFloat("timeScale", 0.1f);
    p.SetFloat("whole", 2.0f);
    p.SetInt("big", -2147483647 - 1);
    p.SetString("LastTrigger", "WestExit");
    p.SetString("LastTrigger", "EastExit");  // a change keeps the key's place
    ASSERT_TRUE(p.Save());
  }
  data::Prefs p;
  EXPECT_EQ(p.GetString("KAVEL_DATA"), R"({"SavedState":{"Game":"Shore"}})");
  EXPECT_EQ(p.GetInt("first_open"), 1);
  EXPECT_EQ(p.GetFloat("timeScale"), 0.1f);
  EXPECT_EQ(p.GetFloat("whole"), 2.0f);
  EXPECT_EQ(p.GetInt("big"), -2147483647 - 1);
  EXPECT_EQ(p.GetString("LastTrigger"), "EastExit");
  EXPECT_EQ(p.GetString("nothing", "fallback"), "fallback");
  EXPECT_TRUE(warnings_.empty());

  // Order on disk is the order keys were first set; the file is the store's own record of it.
  std::string text = Get("prefs.json");
  std::vector<size_t> at;
  for (const char* key : {"KAVEL_DATA", "first_open", "timeScale", "whole", "big", "LastTrigger"})
    at.push_back(text.find(key));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
  EXPECT_EQ(at.back() == std::string::npos, false);

  // Types are kept: asking for the wrong one gives the fallback and a warning.
  EXPECT_EQ(p.GetInt("LastTrigger", 7), 7);
  EXPECT_EQ(p.GetString("first_open", "f"), "f");
  EXPECT_EQ(p.GetInt("timeScale", 7), 7);
  EXPECT_EQ(p.GetFloat("first_open"), 1.0f);  // an int reads as a float
  EXPECT_EQ(warnings_.size(), 3u);

  p.SetFloat("first_open", 1.0f);  // the same number, but now a float
  EXPECT_EQ(p.GetInt("first_open", 7), 7);
}

TEST_F(PrefsStore, DeletionsAreSavedAndAnUnchangedStoreIsNotRewritten) {
  data::Prefs p;
  p.SetInt("a", 1);
  p.SetInt("b", 2);
  ASSERT_TRUE(p.Save());
  p.DeleteKey("a");
  p.DeleteKey("never-set");
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_TRUE(p.HasKey("b"));
  ASSERT_TRUE(p.Save());
  EXPECT_FALSE(data::Prefs().HasKey("a"));
  EXPECT_TRUE(data::Prefs().HasKey("b"));

  p.DeleteAll();
  ASSERT_TRUE(p.Save());
  EXPECT_FALSE(data::Prefs().HasKey("b"));

  FaultyOps counter;
  ScopedFileOps scope(counter);
  p.SetInt("c", 3);
  p.SetInt("c", 3);
  ASSERT_TRUE(p.Save());
  size_t once = counter.calls.size();
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(counter.calls.size(), once);
}

TEST_F(PrefsStore, AMalformedFileIsKeptAsideAndTheStoreStartsEmpty) {
  const char* texts[] = {"{\"a\": 1", "[1, 2]", "", "null", "{\"a\": \"\xff\"}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    fs::remove(Path("prefs.json.damaged"));
    Put("prefs.json", text);
    errors_.clear();
    data::Prefs p;
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(Get("prefs.json.damaged"), text);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(Path("prefs.json")), std::string::npos) << errors_[0];
    p.SetString("a", "fresh");
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(data::Prefs().GetString("a"), "fresh");
    EXPECT_EQ(Get("prefs.json.damaged"), text);
  }
}

TEST_F(PrefsStore, AFailedSaveKeepsTheOldFileAndTheChange) {
  data::Prefs p;
  p.SetString("LastTrigger", "WestExit");
  ASSERT_TRUE(p.Save());
  const std::string before = Get("prefs.json");

  p.SetString("LastTrigger", "EastExit");
  p.SetString("bytes", "not \xff utf-8");
  FaultyOps full;
  full.failAt = 1;  // the first write
  full.failErrno = ENOSPC;
  {
    ScopedFileOps scope(full);
    EXPECT_FALSE(p.Save());
  }
  EXPECT_EQ(full.calls[1], "write");
  EXPECT_EQ(Get("prefs.json"), before);
  EXPECT_TRUE(ErrorMentions(Path("prefs.json")));
  EXPECT_EQ(p.GetString("LastTrigger"), "EastExit");

  EXPECT_TRUE(p.Save());
  data::Prefs reread;
  EXPECT_EQ(reread.GetString("LastTrigger"), "EastExit");
  EXPECT_EQ(reread.GetString("bytes"), "not \xEF\xBF\xBD utf-8");
}

TEST_F(PrefsStore, ANewAppReadsTheSharedStoreAfresh) {
  data::Prefs::Shared().SetInt("saved", 1);
  ASSERT_TRUE(data::Prefs::Shared().Save());
  data::Prefs::Shared().SetInt("unsaved", 2);
  ResetAppStatics();
  EXPECT_EQ(data::Prefs::Shared().GetInt("saved"), 1);
  EXPECT_FALSE(data::Prefs::Shared().HasKey("unsaved"));
  ResetAppStatics();
}

}  // namespace
}  // namespace kavel::data
