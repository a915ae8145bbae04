#include "engine/debug/bounded_file.h"

#include <map>

#include "engine/data/data_folder.h"
#include "engine/scene/app_static.h"

namespace kavel {

namespace {
/// Each file's text as last written, by full path: it is read once a run, so that an event on a stage
/// change reads no file.
AppStatic<std::map<std::string, std::string>> g_texts{std::map<std::string, std::string>()};

std::string& TextOf(std::string_view name, const std::string& path) {
  auto [it, added] = g_texts->try_emplace(path);
  if (added) it->second = data::DataFolder::ReadText(name).value_or(std::string());
  return it->second;
}
}  // namespace

bool AppendBounded(std::string_view name, std::string_view line, size_t maxBytes) {
  std::optional<std::string> path = data::DataFolder::PathOf(name);
  if (!path) return false;
  std::string text = TextOf(name, *path);
  if (!text.empty() && text.back() != '\n') text += '\n';  // a cut-off last line stays a line of its own
  if (line.size() + 1 > maxBytes) line = line.substr(0, maxBytes > 0 ? maxBytes - 1 : 0);
  text.append(line);
  text += '\n';
  if (text.size() > maxBytes) {
    // Drop the oldest lines: cut after the first newline at or beyond the excess.
    size_t excess = text.size() - maxBytes;
    size_t cut = text.find('\n', excess > 0 ? excess - 1 : 0);
    text.erase(0, cut == std::string::npos ? text.size() : cut + 1);
  }
  if (!data::DataFolder::WriteText(name, text)) return false;
  (*g_texts)[*path] = std::move(text);
  return true;
}

std::vector<std::string> ReadLines(std::string_view name) {
  std::vector<std::string> lines;
  std::optional<std::string> path = data::DataFolder::PathOf(name);
  if (!path || !data::DataFolder::Exists(name)) return lines;
  const std::string& text = TextOf(name, *path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace kavel
