#include "engine/data/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/data/file_reads.h"
#include "engine/scene/log.h"

namespace kavel::data {

int FileOps::Open(const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); }
long FileOps::Read(int fd, void* buffer, unsigned long size) { return ::read(fd, buffer, size); }
long FileOps::Write(int fd, const void* buffer, unsigned long size) { return ::write(fd, buffer, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

namespace {

constexpr int kDamagedCopies = 9;

FileOps& SystemOps() {
  static FileOps ops;
  return ops;
}
FileOps* g_ops = nullptr;
FileOps& Ops() { return g_ops ? *g_ops : SystemOps(); }

std::string Reason(int err) { return err == 0 ? "no reason given" : std::strerror(err); }

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// The failure last reported for each file, until a save of it succeeds. A full disk fails every save
// after it the same way, and the log should say so once rather than at every transition of the story.
struct Reports {
  std::mutex mutex;
  std::map<std::string, std::string> last;
};
Reports& Reported() {
  static Reports r;
  return r;
}

void Report(log::Level level, const std::string& path, const std::string& line) {
  Reports& r = Reported();
  {
    std::lock_guard lock(r.mutex);
    std::string& last = r.last[path];
    if (last == line) return;
    last = line;
  }
  log::Write(level, line);
}

// Forgets a reported failure once the step works again, so that the next one is reported in turn.
bool Forget(const std::string& key) {
  Reports& r = Reported();
  std::lock_guard lock(r.mutex);
  return r.last.erase(key) > 0;
}

// Keeps the file as it stands as its previous copy, before the new one is renamed over it. A hard link
// copies nothing and leaves the file in place, so a kill at any point finds the file whole. link(2) will
// not replace a name, so a stale copy is unlinked first; for the moment between the two the file itself
// is still the good one. There is no file yet on a first save: nothing to keep, and an older copy (one
// being put back by a read) must survive.
bool KeepPrevious(const std::string& path, std::string& step, int& err) {
  const std::string previous = path + std::string(kPreviousCopySuffix);
  if (Ops().Link(path.c_str(), previous.c_str()) == 0 || errno == ENOENT) return true;
  if (errno == EEXIST) {
    if (Ops().Unlink(previous.c_str()) != 0 && errno != ENOENT) {
      step = "removing the older copy";
      err = errno;
      return false;
    }
    if (Ops().Link(path.c_str(), previous.c_str()) == 0 || errno == ENOENT) return true;
  }
  step = "keeping the previous copy";
  err = errno;
  return false;
}

// Writes every byte. write(2) may take only part of a buffer (a signal, a nearly full disk) and say so
// only through its return value; a zero return would loop for ever, so it counts as a full disk.
bool WriteAll(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    long n = Ops().Write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n == 0 ? ENOSPC : errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The rename is only durable once the folder that holds the entry is synced. Some file systems cannot
// sync a folder and say EINVAL; there is nothing more to be done on those, so that is not a failure.
bool SyncFolder(const std::string& folder, std::string& step, int& err) {
  step = "opening the folder";
  int fd = Ops().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = true;
  if (Ops().Fsync(fd) != 0 && errno != EINVAL) {
    step = "syncing the folder";
    err = errno;
    ok = false;
  }
  if (Ops().Close(fd) != 0 && ok) {
    step = "closing the folder";
    err = errno;
    ok = false;
  }
  return ok;
}

}  // namespace

ScopedFileOps::ScopedFileOps(FileOps& ops) : previous_(g_ops) { g_ops = &ops; }
ScopedFileOps::~ScopedFileOps() { g_ops = previous_; }

bool WriteFileSafely(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".tmp";
  auto fail = [&](const char* step, int err) {
    Report(log::Level::Error, path,
           fmt::format("Could not save {}: {} failed ({}); the old file is left as it was", path, step,
                       Reason(err)));
    return false;
  };

  int fd = Ops().Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("creating the temporary file", errno);

  int err = 0;
  const char* step = nullptr;
  // There is no stdio buffer in between: the bytes are the kernel's once written, and fsync is the flush.
  if (!WriteAll(fd, bytes, err)) {
    step = "writing";
  } else if (Ops().Fsync(fd) != 0) {
    step = "syncing";
    err = errno;
  }
  // close() can report a write error that was deferred (network and some flash file systems), so it counts.
  if (Ops().Close(fd) != 0 && !step) {
    step = "closing";
    err = errno;
  }
  if (!step) {
    // Only now that the new text is whole on disk: the backup must never be newer than a good file.
    std::string backupStep;
    int backupErr = 0;
    const std::string backup = path + std::string(kPreviousCopySuffix);
    if (KeepPrevious(path, backupStep, backupErr))
      Forget(backup);
    else
      Report(log::Level::Warning, backup,
             fmt::format("Saving {} without a previous copy: {} failed ({})", path, backupStep,
                         Reason(backupErr)));
    if (Ops().Rename(temp.c_str(), path.c_str()) != 0) {
      step = "renaming the temporary file over it";
      err = errno;
    }
  }
  if (step) {
    Ops().Unlink(temp.c_str());
    return fail(step, err);
  }

  std::string folderStep;
  if (!SyncFolder(FolderOf(path), folderStep, err)) {
    Report(log::Level::Error, path,
           fmt::format("Saved {} but {} failed ({}), so the new file may not survive a power cut", path,
                       folderStep, Reason(err)));
    return false;
  }
  if (Forget(path)) log::Info("Saved {} again", path);
  return true;
}

namespace {

enum class Raw { Ok, Missing, Unreadable };

// Reads the whole file without a word: the callers decide what a failure means.
Raw ReadWhole(const std::string& path, std::string& text, int& err) {
  text.clear();
  int fd = Ops().Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    return err == ENOENT ? Raw::Missing : Raw::Unreadable;
  }
  char buffer[16384];
  for (;;) {
    long n = Ops().Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      Ops().Close(fd);
      text.clear();
      return Raw::Unreadable;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  Ops().Close(fd);
  return Raw::Ok;
}

// Whether the file was read and `parse` took it; `why` says what was wrong when not.
bool ReadAndAccept(const std::string& path, const std::function<bool(const std::string&)>& parse,
                   std::string& text, Raw& raw, std::string& why) {
  int err = 0;
  raw = ReadWhole(path, text, err);
  if (raw == Raw::Missing) return false;
  if (raw == Raw::Unreadable) {
    why = fmt::format("it could not be read: {}", Reason(err));
    return false;
  }
  why = "its contents could not be parsed";
  try {
    if (parse(text)) return true;
  } catch (const std::exception& e) {
    why = fmt::format("its contents could not be parsed: {}", e.what());
  }
  return false;
}

// Moves a damaged file aside without a word; the name it now has, or nothing (with `err`).
std::optional<std::string> MoveAside(const std::string& path, int& err) {
  std::string target;
  for (int i = 1; i <= kDamagedCopies; ++i) {
    target = i == 1 ? path + ".damaged" : fmt::format("{}.damaged.{}", path, i);
    if (!Exists(target)) break;
  }
  if (Ops().Rename(path.c_str(), target.c_str()) != 0) {
    err = errno;
    return std::nullopt;
  }
  return target;
}

// Where a damaged file went, for an error line.
std::string AsideText(const std::string& path, const std::optional<std::string>& aside, int err) {
  if (aside) return fmt::format("it was kept as {}", *aside);
  return fmt::format("it could not be moved aside ({})", Reason(err));
}

ReadOutcome Load(const std::string& path, const std::function<bool(const std::string&)>& parse,
                 std::string& text) {
  FileReads::Note(path);
  Raw raw;
  std::string why;
  if (ReadAndAccept(path, parse, text, raw, why)) return ReadOutcome::Ok;
  text.clear();

  // The file is gone (a first start, or a kill while a damaged one was being put right) or damaged: the
  // previous copy stands in for it. The damaged file moves first, so that putting the copy back cannot
  // rotate the wreck into the place of the good copy.
  std::optional<std::string> aside;
  int asideErr = 0;
  if (raw != Raw::Missing) aside = MoveAside(path, asideErr);
  const std::string previous = path + std::string(kPreviousCopySuffix);
  Raw previousRaw;
  std::string previousWhy;
  if (ReadAndAccept(previous, parse, text, previousRaw, previousWhy)) {
    // Put back as the file, so that the next save keeps it as the previous copy in turn.
    WriteFileSafely(path, text);
    if (raw == Raw::Missing)
      log::Warning("{} was missing; the game goes on from its previous copy {}", path, previous);
    else
      log::Error("{} is damaged ({}); {}, and the game goes on from its previous copy {}", path, why,
                 AsideText(path, aside, asideErr), previous);
    return ReadOutcome::Ok;
  }
  text.clear();
  if (previousRaw == Raw::Missing) {
    if (raw == Raw::Missing) return ReadOutcome::Missing;
    log::Error("{} is damaged ({}); {} and the game goes on without it", path, why,
               AsideText(path, aside, asideErr));
    return ReadOutcome::Damaged;
  }
  int previousErr = 0;
  std::optional<std::string> previousAside = MoveAside(previous, previousErr);
  if (raw == Raw::Missing)
    log::Error(
        "{} was missing and its previous copy {} is damaged too ({}); {} and the game goes on "
        "without it",
        path, previous, previousWhy, AsideText(previous, previousAside, previousErr));
  else
    log::Error(
        "{} is damaged ({}) and so is its previous copy ({}); they were kept as {} and {}, and the "
        "game goes on without them",
        path, why, previousWhy, aside.value_or("(not moved)"), previousAside.value_or("(not moved)"));
  return ReadOutcome::Damaged;
}

}  // namespace

ReadOutcome ReadFile(const std::string& path, std::string& text) {
  return Load(
      path, [](const std::string&) { return true; }, text);
}

ReadOutcome LoadFile(const std::string& path, const std::function<bool(const std::string&)>& parse) {
  std::string text;
  return Load(path, parse, text);
}

bool RemoveFile(const std::string& path) {
  // The copy first: a kill between the two leaves the file, never the older copy to come back alone.
  for (const std::string& name : {path + std::string(kPreviousCopySuffix), path}) {
    if (Ops().Unlink(name.c_str()) == 0 || errno == ENOENT) continue;
    log::Error("Could not delete {}: {}", name, Reason(errno));
    return false;
  }
  return true;
}

std::optional<std::string> KeepAside(const std::string& path, std::string_view why) {
  int err = 0;
  std::optional<std::string> target = MoveAside(path, err);
  if (!target) {
    log::Error("{} is damaged ({}) and could not be moved aside ({}); going on without it", path, why,
               Reason(err));
    return std::nullopt;
  }
  log::Error("{} is damaged ({}); it was kept as {} and the game goes on without it", path, why, *target);
  return target;
}

}  // namespace kavel::data
