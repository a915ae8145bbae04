#pragma once
// Localised string tables: <content>/text/<locale>/<Table>.yaml, each a flat map of key: text. Look-ups
// are synchronous; a table is read from disk the first time it is asked for in a locale.
//
// The files use a small part of YAML: one "key: text" per line; the text plain, 'single-quoted',
// "double-quoted" (with \n, \t, \", \\ and \u escapes) or a block (| keeps line breaks, > folds them;
// a trailing - drops the final break); comments start with #. Anything else is reported as file:line.
#include <string>
#include <string_view>
#include <vector>

namespace kavel::text {

struct Locale {
  std::string code;  ///< "en"
  std::string name;  ///< "English"
  /// "English (en)"
  std::string DisplayName() const;
};

/// Where the tables live (the folder that holds one folder per locale). A process-wide setting, kept when
/// a new App starts; the loaded tables are dropped when it changes. Empty (the default): the content
/// folder's text/.
void SetStringTableDirectory(std::string directory);
std::string StringTableDirectory();

/// The locales that have a folder of tables, sorted by code.
std::vector<Locale> AvailableLocales();
/// The selected locale; "en" until another is selected (each new App starts from "en").
const Locale& SelectedLocale();
/// Selects a locale by code; false (and the selection kept) when it has no tables.
bool SelectLocale(std::string_view code);

/// The entry of `table` for `key` in the selected locale. A key without an entry gives a text that
/// begins with "No translation found for", and a warning the first time.
std::string Localize(std::string_view table, std::string_view key);
bool HasEntry(std::string_view table, std::string_view key);
/// Sets an entry in memory, for the selected locale unless one is given (tests, generated names).
void SetEntry(std::string_view table, std::string_view key, std::string text, std::string_view locale = {});

/// Parses the text of one table file; faults go to `errors` as "file:line: message".
std::vector<std::pair<std::string, std::string>> ParseStringTable(std::string_view source,
                                                                  std::string_view file,
                                                                  std::vector<std::string>& errors);

}  // namespace kavel::text
