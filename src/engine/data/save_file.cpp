#include "engine/data/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/data/file_reads.h"
#include "engine/scene/log.h"

namespace kavel::data {

int FileOps::Open(const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); }
long FileOps::Read(int fd, void* buffer, unsigned long size) { return ::read(fd, buffer, size); }
long FileOps::Write(int fd, const void* buffer, unsigned long size) { return ::write(fd, buffer, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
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
    log::Error("Could not save {}: {} failed ({}); the old file is left as it was", path, step, Reason(err));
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
  if (!step && Ops().Rename(temp.c_str(), path.c_str()) != 0) {
    step = "renaming the temporary file over it";
    err = errno;
  }
  if (step) {
    Ops().Unlink(temp.c_str());
    return fail(step, err);
  }

  std::string folderStep;
  if (!SyncFolder(FolderOf(path), folderStep, err)) {
    log::Error("Saved {} but {} failed ({}), so the new file may not survive a power cut", path, folderStep,
               Reason(err));
    return false;
  }
  return true;
}

ReadOutcome ReadFile(const std::string& path, std::string& text) {
  text.clear();
  FileReads::Note(path);
  int fd = Ops().Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::Missing;
    KeepAside(path, fmt::format("it could not be opened: {}", Reason(errno)));
    return ReadOutcome::Damaged;
  }
  char buffer[16384];
  for (;;) {
    long n = Ops().Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      Ops().Close(fd);
      text.clear();
      KeepAside(path, fmt::format("it could not be read: {}", Reason(err)));
      return ReadOutcome::Damaged;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  Ops().Close(fd);
  return ReadOutcome::Ok;
}

ReadOutcome LoadFile(const std::string& path, const std::function<bool(const std::string&)>& parse) {
  std::string text;
  ReadOutcome outcome = ReadFile(path, text);
  if (outcome != ReadOutcome::Ok) return outcome;
  bool accepted = false;
  std::string why = "its contents could not be parsed";
  try {
    accepted = parse(text);
  } catch (const std::exception& e) {
    why = fmt::format("its contents could not be parsed: {}", e.what());
  }
  if (accepted) return ReadOutcome::Ok;
  KeepAside(path, why);
  return ReadOutcome::Damaged;
}

bool RemoveFile(const std::string& path) {
  if (Ops().Unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  log::Error("Could not delete {}: {}", path, Reason(errno));
  return false;
}

std::optional<std::string> KeepAside(const std::string& path, std::string_view why) {
  std::string target;
  for (int i = 1; i <= kDamagedCopies; ++i) {
    target = i == 1 ? path + ".damaged" : fmt::format("{}.damaged.{}", path, i);
    if (!Exists(target)) break;
  }
  if (Ops().Rename(path.c_str(), target.c_str()) != 0) {
    log::Error("{} is damaged ({}) and could not be moved aside to {} ({}); going on without it", path, why,
               target, Reason(errno));
    return std::nullopt;
  }
  log::Error("{} is damaged ({}); it was kept as {} and the game goes on without it", path, why, target);
  return target;
}

}  // namespace kavel::data
