#pragma once
// The crash reporter. Reports stay on the device, in a size-bounded file of the data folder
// (crash-reports.txt, one report a line, the newest kept):
//   - a fatal signal (a crash) or an exception that leaves the program: "fatal", then the process ends;
//   - an error the game caught and logged, and went on after: "error", or "fatal" once the switch
//     ReportUncaughtErrorsAsFatal is set.
// Install() hooks the handlers; it is a process setting and may be called again (the data folder may
// have changed). The switch may be set from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace kavel::crash {

inline constexpr std::string_view kFileName = "crash-reports.txt";
inline constexpr size_t kMaxBytes = 64 * 1024;

/// Hooks the fatal signals, the terminate handler and the error log. Needs a data folder.
void Install();

void SetReportUncaughtErrorsAsFatal(bool fatal);
bool ReportUncaughtErrorsAsFatal();

/// The recorded reports, oldest first.
std::vector<std::string> Reports();

}  // namespace kavel::crash
