#pragma once
// Characters as the text components count them: a base code point together with the combining marks that
// follow it (a struck letter "a" + U+0336 is one character). Text effects count in these, never in bytes.
#include <string>
#include <string_view>
#include <vector>

namespace kavel::text {

/// The combining long stroke overlay that strikes the character before it.
inline constexpr char32_t kStrikeMark = 0x0336;

/// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view codepoints);
/// Whether the code point attaches to the one before it (combining marks, joiners, variation selectors).
bool IsCombining(char32_t c);

/// The text split into characters, each a UTF-8 slice of the input.
std::vector<std::string_view> SplitCharacters(std::string_view utf8);
int CharacterCount(std::string_view utf8);
/// The text with `mark` added after each of its first `count` characters (all of them when count is
/// negative or too large).
std::string AddMarkAfterCharacters(std::string_view utf8, int count, char32_t mark = kStrikeMark);

}  // namespace kavel::text
