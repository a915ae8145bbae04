/*
 * Converts between UTF-8 and code points, and cuts text into characters that keep their marks.
 * SplitCharacters decides where a character ends by asking IsCombining; CharacterCount and
 * AddMarkAfterCharacters both go through it, so their counts agree. Broken bytes do not stop the
 * decoding, which goes on at the following byte.
 */
#include "engine/text/unicode.h"

#include <hb.h>
#include <utf8.h>

namespace kavel::text {

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  auto it = utf8.begin();
  while (it != utf8.end()) {
    try {
      out.push_back(char32_t(utf8::next(it, utf8.end())));
    } catch (const utf8::exception&) {
      // Skip the bad byte only, so that one broken sequence does not swallow the rest of the line.
      out.push_back(U'\uFFFD');
      // A throwing utf8::next leaves the iterator where it was, so without this step the loop
      // would never end. Bytes C3 41 give U+FFFD, then A.
      ++it;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view codepoints) {
  std::string out;
  out.reserve(codepoints.size());
  for (char32_t c : codepoints) {
    // utf8::append throws on surrogates and on values above U+10FFFF, so they are replaced first.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    utf8::append(c, std::back_inserter(out));
  }
  return out;
}

bool IsCombining(char32_t c) {
  if (c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return true;  // zero-width joiner, variation selectors
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(c))) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

std::vector<std::string_view> SplitCharacters(std::string_view utf8) {
  std::vector<std::string_view> out;
  auto it = utf8.begin();
  auto start = it;
  bool first = true;
  while (it != utf8.end()) {
    auto here = it;
    char32_t c;
    try {
      c = char32_t(utf8::next(it, utf8.end()));
    } catch (const utf8::exception&) {
      c = U'\uFFFD';
      it = here + 1;
    }
    // A mark after a line break starts a character of its own: a break never carries marks.
    bool attach = !first && IsCombining(c) && *start != '\n';
    if (!attach) {
      // A character is closed only when the next one starts. Bytes 65 CC 81 78 (e, U+0301, x) give
      // slices of 3 bytes and 1 byte.
      if (!first) out.emplace_back(&*start, size_t(here - start));
      start = here;
    }
    first = false;
  }
  if (!first) out.emplace_back(&*start, size_t(utf8.end() - start));
  return out;
}

int CharacterCount(std::string_view utf8) { return int(SplitCharacters(utf8).size()); }

std::string AddMarkAfterCharacters(std::string_view utf8, int count, char32_t mark) {
  std::string markUtf8 = EncodeUtf8(std::u32string_view(&mark, 1));
  std::string out;
  out.reserve(utf8.size() + markUtf8.size() * 8);
  int i = 0;
  for (std::string_view ch : SplitCharacters(utf8)) {
    out += ch;
    // A line break gets no mark but still uses up a place: with count 2, "a\nb" has only its a
    // marked.
    if ((count < 0 || i < count) && ch != "\n") out += markUtf8;
    ++i;
  }
  return out;
}

}  // namespace kavel::text
