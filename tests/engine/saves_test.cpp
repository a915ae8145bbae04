#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/data/save_file.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::data {
namespace {

namespace fs = std::filesystem;

// Passes every call through, recording each as its name and the file it names ("rename f.json.tmp"), and
// fails the one numbered `failAt`, or every call named `failEvery` while that is set (for a short write:
// lets that write take half its bytes and fails the next).
class FaultyOps : public FileOps {
 public:
  int failAt = -1;
  std::string failEvery;
  int failErrno = EIO;
  bool shortWrite = false;
  int writeLimit = 0;  ///< bytes per write; 0 for no limit
  std::vector<std::string> calls;

  int Open(const char* path, int flags, unsigned mode) override {
    return Fail("open", path) ? -1 : FileOps::Open(path, flags, mode);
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
  int Rename(const char* a, const char* b) override { return Fail("rename", a) ? -1 : FileOps::Rename(a, b); }
  int Link(const char* a, const char* b) override { return Fail("link", b) ? -1 : FileOps::Link(a, b); }
  int Unlink(const char* p) override { return Fail("unlink", p) ? -1 : FileOps::Unlink(p); }

 private:
  bool Fail(const char* name, const char* path = nullptr) {
    calls.emplace_back(path ? fmt::format("{} {}", name, fs::path(path).filename().string()) : name);
    bool failing = static_cast<int>(calls.size()) - 1 == failAt ||
                   (!failEvery.empty() && calls.back().starts_with(failEvery));
    if (failing) errno = failErrno;
    return failing;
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

TEST_F(SaveWrite, ReplacesTheWholeFileAndKeepsThePreviousOneEvenWhenWritesTrickle) {
  EXPECT_TRUE(WriteFileSafely(Path("f.json"), "first"));
  EXPECT_EQ(Files(), std::vector<std::string>{"f.json"}) << "a first save has nothing to keep";
  Put("f.json", "an old text that is longer than the new one");
  EXPECT_TRUE(WriteFileSafely(Path("f.json"), "new"));
  EXPECT_EQ(Get("f.json"), "new");
  EXPECT_EQ(Get("f.json.bak"), "an old text that is longer than the new one");

  FaultyOps trickle;
  trickle.writeLimit = 3;  // write(2) may take fewer bytes than it is given
  ScopedFileOps scope(trickle);
  std::string big(10000, 'x');
  big += "end";
  EXPECT_TRUE(WriteFileSafely(Path("f.json"), big));
  EXPECT_EQ(Get("f.json"), big);
  EXPECT_EQ(Get("f.json.bak"), "new");
  EXPECT_EQ(Files(), (std::vector<std::string>{"f.json", "f.json.bak"}));
  EXPECT_TRUE(errors_.empty());
}

// Fail each system call of a save in turn. Every one must leave the file old or new, never a mixture or
// nothing, and no temporary file; the previous copy is the file before the save or, when keeping it is
// what failed, the copy before that or nothing. A failure before the new file is in place reports failure
// and leaves the old one; one in keeping the previous copy is a warning and the save goes on; one after
// the rename (syncing the folder) reports failure with the new file in place. The next save, with the
// fault gone, succeeds.
TEST_F(SaveWrite, EveryFailurePointLeavesOldOrNew) {
  auto reset = [&] {
    for (const std::string& f : Files()) fs::remove(Path(f));
    Put("f.json", "old");
    Put("f.json.bak", "older");
  };
  FaultyOps counter;
  reset();
  {
    ScopedFileOps scope(counter);
    ASSERT_TRUE(WriteFileSafely(Path("f.json"), "new"));
  }
  const std::vector<std::string> steps = counter.calls;
  const auto renameAt = std::find(steps.begin(), steps.end(), "rename f.json.tmp") - steps.begin();
  ASSERT_LT(renameAt, static_cast<long>(steps.size())) << fmt::format("{}", fmt::join(steps, ", "));
  ASSERT_GE(steps.size(), 10u) << "open, write, fsync, close, link (taken), unlink, link, rename, and the "
                                  "folder's open, fsync, close: "
                               << fmt::format("{}", fmt::join(steps, ", "));

  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k) + " (" + steps[k] + ")");
    reset();
    errors_.clear();
    warnings_.clear();
    FaultyOps faulty;
    faulty.failAt = static_cast<int>(k);
    bool saved;
    {
      ScopedFileOps scope(faulty);
      saved = WriteFileSafely(Path("f.json"), "new");
    }
    const bool keeping = steps[k].starts_with("link") || steps[k] == "unlink f.json.bak";
    const bool after = static_cast<long>(k) > renameAt;
    EXPECT_EQ(saved, keeping);
    EXPECT_EQ(Get("f.json"), keeping || after ? "new" : "old");
    if (keeping) {
      EXPECT_TRUE(errors_.empty());
      EXPECT_EQ(warnings_.size(), 1u);
      EXPECT_NE(Get("f.json.bak"), "new");
    } else {
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_NE(errors_[0].find(Path("f.json")), std::string::npos) << errors_[0];
      EXPECT_EQ(Get("f.json.bak"), static_cast<long>(k) < renameAt ? "older" : "old");
    }
    for (const std::string& f : Files()) EXPECT_TRUE(f == "f.json" || f == "f.json.bak") << f;

    const std::string was = Get("f.json");
    EXPECT_TRUE(WriteFileSafely(Path("f.json"), "next"));
    EXPECT_EQ(Get("f.json"), "next");
    EXPECT_EQ(Get("f.json.bak"), was);
  }
}

// Each fault as the player meets it: it lasts for several saves, then goes away. The old file stays whole
// throughout, the fault is reported once (not at every save while it lasts), and the first save after it
// succeeds. A different fault is reported in its turn.
TEST_F(SaveWrite, ALastingFaultIsReportedOnceAndTheNextSaveAfterItSucceeds) {
  struct Case {
    const char* name;
    const char* failing;  // the calls that fail, while the fault lasts
    int err;
    bool shortWrite;
  };
  const Case cases[] = {
      {"full disk", "write", ENOSPC, false},
      {"read-only folder", "open p.json.tmp", EROFS, false},
      {"short write, then a full disk", "write", ENOSPC, true},
      {"failed fsync", "fsync", EIO, false},
      {"failed close", "close", EIO, false},
      {"failed rename", "rename p.json.tmp", EXDEV, false},
  };
  const std::string old = "{\"kept\": true}";
  Put("p.json", old);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    FaultyOps faulty;
    faulty.failEvery = c.failing;
    faulty.failErrno = c.err;
    {
      ScopedFileOps scope(faulty);
      for (int save = 0; save < 5; ++save) {
        faulty.shortWrite = c.shortWrite;
        EXPECT_FALSE(WriteFileSafely(Path("p.json"), std::string(4096, 'n')));
        EXPECT_EQ(Get("p.json"), old);
      }
    }
    for (const std::string& f : Files()) EXPECT_TRUE(f == "p.json" || f == "p.json.bak") << f;
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(Path("p.json")), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(std::strerror(c.err)), std::string::npos) << errors_[0];

    EXPECT_TRUE(WriteFileSafely(Path("p.json"), old));
    EXPECT_EQ(Get("p.json"), old);
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(SaveWrite, AReadOnlyFolderRefusesTheSaveAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder all the same";
  Put("p.json", "old");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileSafely(Path("p.json"), "new"));
  EXPECT_FALSE(WriteFileSafely(Path("p.json"), "new"));
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Get("p.json"), "old");
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(WriteFileSafely(Path("p.json"), "new"));
  EXPECT_EQ(Get("p.json"), "new");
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

// A file that a save somehow left torn, or that cannot be read, falls back on its previous copy: the save
// before the last. The wreck is kept aside, the copy is put back as the file, and one error says so. Only
// when the copy is no better does the reader go on from nothing.
TEST_F(SaveRead, ADamagedFileFallsBackOnItsPreviousCopy) {
  struct Case {
    const char* what;
    std::optional<std::string> file, previous;  ///< none: not there
    bool unreadable;                            ///< the file opens but its read fails
    ReadOutcome outcome;
    std::string read;                  ///< what the parser was given last and took
    std::optional<std::string> after;  ///< the file afterwards
    std::vector<std::string> damaged;  ///< what was kept aside, in order: file, previous copy
    size_t errors, warnings;
  };
  const std::string good = "{\"n\":1}", older = "{\"n\":0}";
  const std::vector<Case> cases = {
      {"whole", good, older, false, ReadOutcome::Ok, good, good, {}, 0, 0},
      {"torn", "{\"n\":", older, false, ReadOutcome::Ok, older, older, {"{\"n\":"}, 1, 0},
      {"empty", "", older, false, ReadOutcome::Ok, older, older, {""}, 1, 0},
      {"unreadable", good, older, true, ReadOutcome::Ok, older, older, {good}, 1, 0},
      {"gone while a copy was put back", std::nullopt, older, false, ReadOutcome::Ok, older, older, {}, 0, 1},
      {"torn, with no copy",
       "{\"n\":",
       std::nullopt,
       false,
       ReadOutcome::Damaged,
       "",
       std::nullopt,
       {"{\"n\":"},
       1,
       0},
      {"torn, and the copy too",
       "{\"n\":",
       "{\"n",
       false,
       ReadOutcome::Damaged,
       "",
       std::nullopt,
       {"{\"n\":", "{\"n"},
       1,
       0},
      {"missing, and the copy damaged",
       std::nullopt,
       "[",
       false,
       ReadOutcome::Damaged,
       "",
       std::nullopt,
       {"["},
       1,
       0},
      {"a first start", std::nullopt, std::nullopt, false, ReadOutcome::Missing, "", std::nullopt, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : Files()) fs::remove(Path(f));
    if (c.file) Put("s.json", *c.file);
    if (c.previous) Put("s.json.bak", *c.previous);
    errors_.clear();
    warnings_.clear();
    std::string took;
    auto parse = [&](const std::string& text) {
      if (text.empty() || text.back() != '}') return false;
      took = text;
      return true;
    };
    FaultyOps faulty;
    if (c.unreadable) faulty.failAt = 1;  // the file's first read
    ReadOutcome outcome;
    {
      ScopedFileOps scope(faulty);
      outcome = LoadFile(Path("s.json"), parse);
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(took, c.read);
    EXPECT_EQ(fs::exists(Path("s.json")), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(Get("s.json"), *c.after);
    }
    std::vector<std::string> damaged;
    if (fs::exists(Path("s.json.damaged"))) damaged.push_back(Get("s.json.damaged"));
    if (fs::exists(Path("s.json.bak.damaged"))) damaged.push_back(Get("s.json.bak.damaged"));
    EXPECT_EQ(damaged, c.damaged);
    EXPECT_EQ(errors_.size(), c.errors);
    EXPECT_EQ(warnings_.size(), c.warnings);
    if (c.errors) {
      EXPECT_TRUE(ErrorMentions(Path("s.json"))) << errors_[0];
    }
    // Read again: the file put back reads at once, with nothing more to report.
    if (c.outcome == ReadOutcome::Ok) {
      errors_.clear();
      took.clear();
      EXPECT_EQ(LoadFile(Path("s.json"), parse), ReadOutcome::Ok);
      EXPECT_EQ(took, c.read);
      EXPECT_TRUE(errors_.empty());
    }
  }
}

TEST_F(SaveDataFolder, ADeletedFileTakesItsPreviousCopyWithIt) {
  ASSERT_TRUE(DataFolder::WriteText("AnimalNames.json", "one"));
  ASSERT_TRUE(DataFolder::WriteText("AnimalNames.json", "two"));
  ASSERT_TRUE(fs::exists(Path("AnimalNames.json.bak")));
  EXPECT_TRUE(DataFolder::Delete("AnimalNames.json"));
  EXPECT_TRUE(Files().empty());
  EXPECT_FALSE(DataFolder::Exists("AnimalNames.json"));
  EXPECT_FALSE(DataFolder::ReadText("AnimalNames.json"));

  // Only the copy is left (a kill while a damaged file was set right): the file is there all the same.
  Put("AnimalNames.json.bak", "one");
  EXPECT_TRUE(DataFolder::Exists("AnimalNames.json"));
  EXPECT_EQ(DataFolder::ReadText("AnimalNames.json").value_or("missing"), "one");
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
