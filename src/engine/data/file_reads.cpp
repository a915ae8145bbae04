#include "engine/data/file_reads.h"

#include <mutex>

#include "engine/scene/app_static.h"

namespace kavel::data {

namespace {
struct Reads {
  std::mutex mutex;
  size_t count = 0;
  std::vector<std::string> names;
};
Reads& State() {
  static Reads reads;
  return reads;
}
void Reset() {
  Reads& r = State();
  std::lock_guard lock(r.mutex);
  r.count = 0;
  r.names.clear();
}
// Readers run on the loader's workers too, so the count is kept under a lock rather than in an AppStatic.
[[maybe_unused]] const bool kRegistered = [] {
  detail::RegisterAppStatic(&Reset);
  return true;
}();
}  // namespace

size_t FileReads::Count() {
  Reads& r = State();
  std::lock_guard lock(r.mutex);
  return r.count;
}

std::vector<std::string> FileReads::Names() {
  Reads& r = State();
  std::lock_guard lock(r.mutex);
  return r.names;
}

void FileReads::Note(std::string_view path) {
  Reads& r = State();
  std::lock_guard lock(r.mutex);
  ++r.count;
  if (r.names.size() == kKeptNames) r.names.erase(r.names.begin());
  r.names.emplace_back(path);
}

}  // namespace kavel::data
