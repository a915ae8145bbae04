#include "engine/debug/crash_reporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>

#include "engine/data/data_folder.h"
#include "engine/debug/bounded_file.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::crash {

namespace {

std::atomic<bool> fatalSwitch{false};
std::atomic<bool> installed{false};
// The report file's full path, ready before any crash: a signal handler may not allocate.
char reportPath[4096] = {0};
// Ends with the App, so that one App's errors are not written into the next one's folder.
AppStatic<std::shared_ptr<log::SinkToken>> errorSink{std::shared_ptr<log::SinkToken>()};
AppStatic<bool> listening{false};
std::terminate_handler previousTerminate = nullptr;
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

/// Writes the whole buffer with write(2) only (safe in a signal handler).
void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

/// Appends a fatal report from a dying process: no allocation, no locks. The size bound is kept by
/// starting the file afresh when it is already full, so the crash in hand is never the one lost.
void WriteFatal(const char* what, const char* detail) {
  if (reportPath[0] == 0) return;
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  struct stat st;
  if (::stat(reportPath, &st) == 0 && static_cast<size_t>(st.st_size) + 1024 > kMaxBytes) flags |= O_TRUNC;
  int fd = ::open(reportPath, flags, 0644);
  if (fd < 0) return;
  WriteAll(fd, "fatal: ", 7);
  WriteAll(fd, what, std::strlen(what));
  if (detail && *detail) {
    WriteAll(fd, ": ", 2);
    // One report a line.
    for (const char* c = detail; *c; ++c) WriteAll(fd, *c == '\n' ? " " : c, 1);
  }
  WriteAll(fd, " | stack:", 9);
  void* frames[32];
  int n = ::backtrace(frames, 32);
  char hex[2 + 16 + 1];
  for (int i = 0; i < n; ++i) {
    auto v = reinterpret_cast<uintptr_t>(frames[i]);
    int len = 0;
    char digits[16];
    do {
      digits[len++] = "0123456789abcdef"[v & 15];
      v >>= 4;
    } while (v && len < 16);
    hex[0] = ' ';
    for (int k = 0; k < len; ++k) hex[1 + k] = digits[len - 1 - k];
    WriteAll(fd, hex, static_cast<size_t>(len + 1));
  }
  WriteAll(fd, "\n", 1);
  ::fsync(fd);
  ::close(fd);
}

void OnSignal(int sig) {
  const char* name = sig == SIGSEGV   ? "signal SIGSEGV"
                     : sig == SIGABRT ? "signal SIGABRT"
                     : sig == SIGFPE  ? "signal SIGFPE"
                     : sig == SIGILL  ? "signal SIGILL"
                                      : "signal SIGBUS";
  WriteFatal(name, nullptr);
  // The default action ends the process as the signal would have.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnTerminate() {
  std::string what = "no exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
      what = "an exception of unknown type";
    }
  }
  WriteFatal("uncaught exception", what.c_str());
  // SIGABRT would report once more.
  ::signal(SIGABRT, SIG_DFL);
  if (previousTerminate) previousTerminate();
  std::abort();
}

/// The log's errors: what the engine caught at a callback and went on after.
void OnLogLine(log::Level level, std::string_view text) {
  if (level != log::Level::Error) return;
  // A failing report write logs an error itself; it must not report that one again.
  thread_local bool inside = false;
  if (inside) return;
  // The folder may be gone (a test that removed it): nothing to report into, and no error about it.
  struct stat st;
  if (data::DataFolder::Root().empty() || ::stat(data::DataFolder::Root().c_str(), &st) != 0) return;
  inside = true;
  double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string line = fmt::format("{} {:.2f}: ", fatalSwitch ? "fatal" : "error", now);
  for (char c : text) line += c == '\n' ? ' ' : c;
  AppendBounded(kFileName, line, kMaxBytes);
  inside = false;
}

}  // namespace

void Install() {
  std::optional<std::string> path = data::DataFolder::PathOf(kFileName);
  if (!path || path->size() >= sizeof reportPath) return;
  std::memcpy(reportPath, path->c_str(), path->size() + 1);
  if (!*listening) {
    *errorSink = std::make_shared<log::SinkToken>(log::AddSink(OnLogLine, false));
    *listening = true;
  }
  if (installed.exchange(true)) return;
  for (int sig : kSignals) ::signal(sig, OnSignal);
  previousTerminate = std::set_terminate(OnTerminate);
  // backtrace() loads its unwinder on first use, which a signal handler must not do.
  void* warm[1];
  ::backtrace(warm, 1);
}

void SetReportUncaughtErrorsAsFatal(bool fatal) { fatalSwitch = fatal; }
bool ReportUncaughtErrorsAsFatal() { return fatalSwitch; }

std::vector<std::string> Reports() { return ReadLines(kFileName); }

}  // namespace kavel::crash
