#pragma once
// Whole-file saves that survive a full disk, a killed process or a pulled battery.
//
// A write goes to `NAME.tmp` beside the file, is flushed and fsynced, then renamed over the file, and the
// folder is fsynced so that the rename itself is on disk. Every step is checked; on any failure the old file
// is left whole, the temporary file is removed and an error names the file.
//
// A file that cannot be read, or that its reader cannot make sense of, is moved aside as `NAME.damaged` and
// the caller goes on from nothing (no previous copy is kept). A damaged copy is never overwritten by a later
// one: the next free of `NAME.damaged`, `NAME.damaged.2` ... `NAME.damaged.9` is taken, and once all of
// them exist the last one is replaced, so the folder cannot fill with wreckage.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavel::data {

/// The system calls that saves make. Tests replace them to fail any one step (see ScopedFileOps).
/// Each returns what its POSIX namesake returns and sets errno the same way.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, unsigned mode);
  virtual long Read(int fd, void* buffer, unsigned long size);
  virtual long Write(int fd, const void* buffer, unsigned long size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

/// Routes every save of this process through `ops` while it lives. Not thread-safe; tests only.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& ops);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

/// Replaces the file at `path` with `bytes`, or leaves it as it was. Returns false (and logs an error
/// naming the file) on any failure, including one after the rename that leaves the new file in place
/// but not known to be on disk.
bool WriteFileSafely(const std::string& path, std::string_view bytes);

enum class ReadOutcome {
  Ok,       ///< read (and accepted by the parser)
  Missing,  ///< no such file: a first start
  Damaged,  ///< unreadable or refused: moved aside and reported
};

/// Reads the whole file. A missing file is Missing without a word; one that cannot be read is moved aside
/// and reported as Damaged.
ReadOutcome ReadFile(const std::string& path, std::string& text);

/// Reads the whole file and hands it to `parse`, which returns false when the text makes no sense (it
/// should not log: the error this writes names the file and where it was moved). A refused file is moved
/// aside and the outcome is Damaged.
ReadOutcome LoadFile(const std::string& path, const std::function<bool(const std::string&)>& parse);

/// Deletes the file; a missing one is not an error. A failure is logged and returns false.
bool RemoveFile(const std::string& path);

/// Moves a damaged file aside as described above; returns the name it now has, or nothing when it could
/// not be moved (which is logged too). `why` goes into the error line.
std::optional<std::string> KeepAside(const std::string& path, std::string_view why);

}  // namespace kavel::data
