/*
 * Serves texts by table and key from YAML files, read and parsed on first use and then kept in
 * memory. Lookups and SetEntry go through GetTable, which loads at most once per locale and table,
 * so entries set in memory lie on top of what the file gave. The selected locale, the tables and
 * the record of given warnings sit in one per-App state, while the directory is process-wide. The
 * parser works line by line and collects faults instead of stopping, so one bad entry does not
 * cost the rest of the table.
 */
#include "engine/text/localisation.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/data/content.h"
#include "engine/platform/files.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::text {

namespace {

struct Table {
  // Set before the file is read, so a missing file counts as an empty table and is reported once,
  // not at each look-up.
  bool loaded = false;
  // std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, std::string, std::less<>> entries;
};

struct State {
  std::string selected = "en";
  // Cache behind SelectedLocale(), which returns a reference; refreshed there when its code
  // differs from `selected`.
  Locale selectedLocale;
  std::map<std::string, std::map<std::string, Table, std::less<>>, std::less<>> tables;  // locale, table
  // "locale/table/key" of the misses already logged, so text looked up every frame does not flood
  // the log.
  std::set<std::string> warned;
};

// A process-wide setting: it outlives Apps. Empty: the content folder's text/, looked up when used, so
// that it follows the content folder wherever that is set.
std::string g_directory;
std::string Directory() {
  return g_directory.empty() ? (std::filesystem::path(content::Root()) / "text").string() : g_directory;
}
AppStatic<State> g_state;

// An unlisted code serves as its own name, so "xx" is displayed as "xx (xx)".
std::string NameOf(std::string_view code) {
  static const std::map<std::string_view, std::string_view> names = {
      {"en", "English"}, {"nl", "Dutch"},   {"de", "German"},     {"fr", "French"},
      {"es", "Spanish"}, {"it", "Italian"}, {"pt", "Portuguese"}, {"af", "Afrikaans"},
      {"sw", "Swahili"}, {"zu", "Zulu"},    {"ko", "Korean"},     {"ja", "Japanese"},
  };
  auto it = names.find(code);
  return std::string(it == names.end() ? code : it->second);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Counts spaces only. A line led by a tab has indent 0, which is why the parser tests for a
// leading tab separately.
int Indent(std::string_view line) {
  int i = 0;
  while (i < int(line.size()) && line[size_t(i)] == ' ') ++i;
  return i;
}

bool Blank(std::string_view line) { return Trim(line).empty(); }

// Splits the code point into six-bit groups behind a lead byte that tells the length. U+00E9 takes
// the second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Reads a quoted scalar starting at s[0] (the quote). Returns the characters consumed, or 0 when the
// closing quote is missing.
size_t ReadQuoted(std::string_view s, std::string& out, std::string& error) {
  char q = s[0];
  size_t i = 1;
  while (i < s.size()) {
    char c = s[i];
    if (q == '\'' && c == '\'') {
      // Inside single quotes a doubled quote is the one escape: 'it''s' reads as it's. Backslashes
      // stay as they are.
      if (i + 1 < s.size() && s[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // The count includes both quotes, so a success is at least 2 and 0 is free to mean failure.
      return i + 1;
    }
    if (q == '"' && c == '"') return i + 1;
    // A backslash that is the last character fails this test, is appended as text, and the loop
    // then ends in the missing-quote error.
    if (q == '"' && c == '\\' && i + 1 < s.size()) {
      char e = s[i + 1];
      i += 2;
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case '0':
          out += '\0';
          break;
        case 'u':
        case 'U': {
          size_t len = e == 'u' ? 4 : 8;
          uint32_t v = 0;
          // Checked before the digits are read, as the loop below indexes s without a bound of its
          // own.
          if (i + len > s.size()) {
            error = "a \\u escape needs its hex digits";
            return 0;
          }
          for (size_t k = 0; k < len; ++k) {
            char h = s[i + k];
            int d = (h >= '0' && h <= '9')   ? h - '0'
                    : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                    : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                             : -1;
            if (d < 0) {
              error = "a \\u escape needs its hex digits";
              return 0;
            }
            v = v * 16 + uint32_t(d);
          }
          i += len;
          AppendUtf8(out, v);
          break;
        }
        default:
          error = std::string("unknown escape \\") + e + " (known: \\n \\t \\\" \\\\ \\u)";
          return 0;
      }
      continue;
    }
    out += c;
    ++i;
  }
  error = std::string("the text has no closing ") + q;
  return 0;
}

// Finds or creates the table and loads its file on the first request. The reference stays good
// while other tables are added, since std::map does not move its nodes, but
// SetStringTableDirectory() destroys the tables and ends it.
Table& GetTable(State& st, std::string_view locale, std::string_view table) {
  auto& byTable = st.tables[std::string(locale)];
  auto it = byTable.find(table);
  if (it == byTable.end()) it = byTable.emplace(std::string(table), Table{}).first;
  Table& t = it->second;
  if (t.loaded) return t;
  t.loaded = true;
  std::filesystem::path path =
      std::filesystem::path(Directory()) / std::string(locale) / (std::string(table) + ".yaml");
  std::optional<std::string> text = platform::ReadWholeFile(path.string());
  if (!text) {
    log::Warning("String table {} has no file for locale {} ({})", table, locale, path.string());
    return t;
  }
  std::vector<std::string> errors;
  for (auto& [k, v] : ParseStringTable(*text, path.string(), errors)) t.entries.try_emplace(k, std::move(v));
  for (const std::string& e : errors) log::Error("{}", e);
  log::Info("Loaded string table {} for {}: {} entries", table, locale, t.entries.size());
  return t;
}

}  // namespace

std::string Locale::DisplayName() const { return name + " (" + code + ")"; }

// Clearing the tables makes the next look-up read from the new folder; entries made with
// SetEntry() go with them.
void SetStringTableDirectory(std::string directory) {
  g_directory = std::move(directory);
  g_state->tables.clear();
}
std::string StringTableDirectory() { return Directory(); }

std::vector<Locale> AvailableLocales() {
  std::set<std::string> codes;
  // With an error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Directory(), ec))
    if (entry.is_directory()) codes.insert(entry.path().filename().string());
  // Locales known in memory count too, so one filled through SetEntry() can be selected without a
  // folder. The set removes duplicates and gives the sorted order.
  for (auto& [code, tables] : g_state->tables) codes.insert(code);
  std::vector<Locale> out;
  for (const std::string& c : codes) out.push_back({c, NameOf(c)});
  return out;
}

// The reference is to the shared cache: its contents change when this is called after another
// locale was selected, so copy the Locale to keep it.
const Locale& SelectedLocale() {
  State& st = *g_state;
  if (st.selectedLocale.code != st.selected) st.selectedLocale = {st.selected, NameOf(st.selected)};
  return st.selectedLocale;
}

bool SelectLocale(std::string_view code) {
  for (const Locale& l : AvailableLocales()) {
    if (l.code == code) {
      g_state->selected = std::string(code);
      log::Info("Selected locale {}", SelectedLocale().DisplayName());
      return true;
    }
  }
  std::string known;
  for (const Locale& l : AvailableLocales()) known += (known.empty() ? "" : ", ") + l.code;
  log::Error("Locale \"{}\" has no string tables (available: {})", code, known);
  return false;
}

// May load the table, and so log about its file, but a missing key gives no warning here.
bool HasEntry(std::string_view table, std::string_view key) {
  State& st = *g_state;
  Table& t = GetTable(st, st.selected, table);
  return t.entries.find(key) != t.entries.end();
}

std::string Localize(std::string_view table, std::string_view key) {
  State& st = *g_state;
  Table& t = GetTable(st, st.selected, table);
  auto it = t.entries.find(key);
  if (it != t.entries.end()) return it->second;
  std::string missing = fmt::format("No translation found for '{}' in {}", key, table);
  // insert() reports whether the triple is new, which limits the warning to the first miss; the
  // placeholder text is returned each time.
  if (st.warned.insert(st.selected + "/" + std::string(table) + "/" + std::string(key)).second)
    log::Warning("{} ({})", missing, SelectedLocale().DisplayName());
  return missing;
}

void SetEntry(std::string_view table, std::string_view key, std::string text, std::string_view locale) {
  State& st = *g_state;
  // GetTable loads the file first, so the new entry replaces the file's text and no later load
  // overwrites it.
  Table& t = GetTable(st, locale.empty() ? std::string_view(st.selected) : locale, table);
  t.entries.insert_or_assign(std::string(key), std::move(text));
}

std::vector<std::pair<std::string, std::string>> ParseStringTable(std::string_view source,
                                                                  std::string_view file,
                                                                  std::vector<std::string>& errors) {
  std::vector<std::string_view> lines;
  // With <= a source ending in a line break yields one more, empty line, which the parser skips as
  // blank. The views point into `source`; what is returned is copied out of them.
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    // Drops the CR of CRLF files, which Trim would leave on the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string, std::less<>> seen;
  // Takes the zero-based index and reports it counted from 1.
  auto fail = [&](size_t i, std::string msg) {
    errors.push_back(fmt::format("{}:{}: {}", file, i + 1, msg));
  };

  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (Blank(line) || Trim(line).front() == '#') continue;
    if (i == 0 && line == "---") continue;
    if (Indent(line) > 0 || line.front() == '\t') {
      fail(i, "unexpected indentation: each entry is \"key: text\" at the start of a line");
      continue;
    }
    // The key.
    std::string key, error;
    std::string_view rest;
    if (line.front() == '"' || line.front() == '\'') {
      size_t used = ReadQuoted(line, key, error);
      if (!used) {
        fail(i, error);
        continue;
      }
      rest = Trim(line.substr(used));
      if (rest.empty() || rest.front() != ':') {
        fail(i, "expected \":\" after the key");
        continue;
      }
      rest = Trim(rest.substr(1));
    } else {
      size_t colon = std::string_view::npos;
      for (size_t k = 0; k < line.size(); ++k)
        if (line[k] == ':' && (k + 1 == line.size() || line[k + 1] == ' ' || line[k + 1] == '\t')) {
          colon = k;
          break;
        }
      if (colon == std::string_view::npos) {
        fail(i, "expected \"key: text\"");
        continue;
      }
      key = std::string(Trim(line.substr(0, colon)));
      rest = Trim(line.substr(colon + 1));
    }
    // The text.
    std::string text;
    // Last line the entry takes up. Blocks and continued plain texts move it on, and the loop
    // resumes after it.
    size_t lastLine = i;
    if (!rest.empty() && (rest.front() == '|' || rest.front() == '>')) {
      bool literal = rest.front() == '|';
      std::string_view header = Trim(rest.substr(1));
      bool strip = !header.empty() && header.front() == '-';
      if (!header.empty() && header != "-" && header != "+" && header.front() != '#') {
        fail(i, "a block starts with |, |-, > or >- alone on its line");
        continue;
      }
      // Set by the first line with content, which fixes how much is cut from the others; deeper
      // lines keep their extra spaces, and a shallower one ends the block.
      int indent = -1;
      std::vector<std::string_view> body;
      size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        // Blank lines are tested before the indent, so an unindented one does not end the block.
        if (Blank(lines[j])) {
          body.push_back({});
          continue;
        }
        int ind = Indent(lines[j]);
        if (ind == 0) break;
        if (indent < 0) indent = ind;
        if (ind < indent) break;
        body.push_back(lines[j].substr(size_t(indent)));
      }
      while (!body.empty() && body.back().empty()) body.pop_back();
      lastLine = j - 1;
      for (size_t k = 0; k < body.size(); ++k) {
        // Joins the lines "a" and "b" as "a\nb" for | and "a b" for >; without a "-" one final
        // break follows.
        if (k > 0) {
          if (literal || body[k].empty() || body[k - 1].empty())
            text += '\n';
          else
            text += ' ';
        }
        if (literal || !body[k].empty()) text += body[k];
      }
      if (!strip && !body.empty()) text += '\n';
    } else if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
      size_t used = ReadQuoted(rest, text, error);
      if (!used) {
        fail(i, error + " (a quoted text must end on its own line)");
        continue;
      }
      std::string_view after = Trim(rest.substr(used));
      if (!after.empty() && after.front() != '#') {
        fail(i, "unexpected text after the closing quote");
        continue;
      }
    } else {
      // These characters open other YAML constructs, so a plain text may not begin with them; in
      // quotes they are ordinary.
      if (!rest.empty() && std::string_view("[{&*!%@`").find(rest.front()) != std::string_view::npos) {
        fail(i, fmt::format("the text of \"{}\" starts with '{}': put it in quotes", key, rest.front()));
        continue;
      }
      // Needs the space before "#", so "C#" stays intact. Without a match hash is npos and substr
      // takes the whole rest.
      size_t hash = rest.find(" #");
      text = std::string(Trim(rest.substr(0, hash)));
      // Indented lines below continue a plain text, joined by spaces.
      size_t j = i + 1;
      while (j < lines.size() && !Blank(lines[j]) && Indent(lines[j]) > 0) {
        std::string_view more = Trim(lines[j]);
        // The text may begin on the line below its key, in which case no joining space is put
        // first.
        text += (text.empty() ? "" : " ") + std::string(more);
        ++j;
      }
      lastLine = j - 1;
      if (text.empty()) {
        fail(i, fmt::format("\"{}\" has no text (write '' for an empty one)", key));
        i = lastLine;
        continue;
      }
    }
    // The first entry wins; the repeat is reported and dropped, but its lines are still skipped
    // below.
    if (!seen.insert(key).second) {
      fail(i, fmt::format("\"{}\" is given twice", key));
    } else {
      out.emplace_back(std::move(key), std::move(text));
    }
    // Without this the entry's indented lines would be parsed again and reported as unexpected
    // indentation.
    i = lastLine;
  }
  return out;
}

}  // namespace kavel::text
