#pragma once
// Whole-file saves that survive a full disk, a killed process or a pulled battery.
//
// A write goes to `NAME.tmp` beside the file, is flushed and fsynced; the file as it stands is then kept as
// `NAME.bak` (a hard link: no copy, and the file itself never goes missing), the temporary file is renamed
// over the file, and the folder is fsynced so that both names are on disk. Every step is checked; on any
// failure before the rename the old file is left whole, the temporary file is removed and an error names
// the file. The same failure again is not repeated at every later save: one error until a save succeeds.
// A backup that cannot be made is a warning, and the save goes on without it.
//
// A file that cannot be read, or that its reader cannot make sense of, is moved aside as `NAME.damaged`,
// and the previous copy `NAME.bak` is read in its place (and put back as the file); without a good one the
// caller goes on from nothing. So a save that was somehow torn loses at most that one save. A damaged copy
// is never overwritten by a later one: the next free of `NAME.damaged`, `NAME.damaged.2` ...
// `NAME.damaged.9` is taken, and once all of them exist the last one is replaced, so the folder cannot fill
// with wreckage.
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
  virtual int Link(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

/// The suffix of a file's previous copy.
inline constexpr std::string_view kPreviousCopySuffix = ".bak";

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
/// and reported, and its previous copy is read instead (Ok), or the outcome is Damaged when there is none.
ReadOutcome ReadFile(const std::string& path, std::string& text);

/// Reads the whole file and hands it to `parse`, which returns false when the text makes no sense (it
/// should not log: the error this writes names the file and where it was moved). A refused file is moved
/// aside and its previous copy is offered to `parse` in turn; the outcome is Damaged when that is missing
/// or refused too. `parse` may be called twice, so it should change its output only when it accepts.
ReadOutcome LoadFile(const std::string& path, const std::function<bool(const std::string&)>& parse);

/// Deletes the file and its previous copy; a missing one is not an error. A failure is logged and returns
/// false.
bool RemoveFile(const std::string& path);

/// Moves a damaged file aside as described above; returns the name it now has, or nothing when it could
/// not be moved (which is logged too). `why` goes into the error line.
std::optional<std::string> KeepAside(const std::string& path, std::string_view why);

}  // namespace kavel::data
