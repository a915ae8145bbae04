#pragma once
// Line files of bounded size in the data folder, shared by the analytics and the crash reports.
#include <string>
#include <string_view>
#include <vector>

namespace kavel {

/// Appends `line` (a newline is added) to the data-folder file `name`, dropping whole lines from its
/// start until the file holds at most `maxBytes`. A line longer than that on its own is cut to fit.
/// The file is replaced safely, so a killed app leaves the old or the new one. Returns false (logged)
/// when the write failed.
bool AppendBounded(std::string_view name, std::string_view line, size_t maxBytes);

/// The file's lines, oldest first; empty when it is missing.
std::vector<std::string> ReadLines(std::string_view name);

}  // namespace kavel
