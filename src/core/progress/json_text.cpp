/*
 * Reads JSON text into a tree of values and writes such a tree back as compact text. Parse runs a
 * one-shot Parser, whose methods call one another recursively over one shared cursor; the first
 * failure travels up as false to Whole, which turns it into an empty optional and a message. Write
 * walks the tree the same way and uses Quote for strings and member names. Numbers and booleans
 * stay text throughout.
 */
#include "core/progress/json_text.h"

#include <fmt/format.h>
#include <cstdint>

namespace kavel::json {

// The first of several equal names wins, and a value without members gives null. The pointer leads
// into this value's own members, so adding one may leave it dangling.
const Value* Value::Find(std::string_view name) const {
  for (const auto& [k, v] : members)
    if (k == name) return &v;
  return nullptr;
}

namespace {

/// Deeper nesting than any record has; refusing it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

// Holds only a view, so the text has to outlive the parser; the finished tree owns its strings. On
// success a parse method leaves the cursor just past what it read. On failure its target may be
// half filled, and Whole drops it.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  std::optional<Value> Whole(std::string* error) {
    Value v;
    bool ok = ParseValue(v, 0);
    SkipBlanks();
    // One value has to fill the whole text: "1 2" gives "text after the value at offset 2".
    if (ok && i_ != s_.size()) ok = Fail("text after the value");
    if (!ok) {
      if (error) *error = fmt::format("{} at offset {}", why_, i_);
      return std::nullopt;
    }
    return v;
  }

 private:
  // Keeps the first reason: when Hex4 fails on the second half of a surrogate pair, "bad escape"
  // stays although the caller then reports "lone surrogate".
  bool Fail(const char* why) {
    if (why_.empty()) why_ = why;
    return false;
  }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool Literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return Fail("unknown word");
    i_ += word.size();
    return true;
  }

  bool ParseValue(Value& v, int depth) {
    // The outermost value has depth 0, so 65 arrays may sit inside one another; a value within the
    // 65th would have depth 65 and is refused.
    if (depth > kMaxDepth) return Fail("nested too deeply");
    SkipBlanks();
    if (i_ >= s_.size()) return Fail("unexpected end");
    char c = s_[i_];
    if (c == '{') return ParseObject(v, depth);
    if (c == '[') return ParseArray(v, depth);
    if (c == '"') {
      v.kind = Value::Kind::String;
      return ParseString(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = Value::Kind::Bool;
      v.text = c == 't' ? "true" : "false";
      return Literal(v.text);
    }
    if (c == 'n') {
      v.kind = Value::Kind::Null;
      return Literal("null");
    }
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(v);
    return Fail("unexpected character");
  }

  bool ParseNumber(Value& v) {
    size_t start = i_;
    if (s_[i_] == '-') ++i_;
    auto digits = [&] {
      size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > from;
    };
    if (!digits()) return Fail("bad number");
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!digits()) return Fail("bad number");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return Fail("bad number");
    }
    v.kind = Value::Kind::Number;
    // The spelling is kept, not converted, so "1.50" and very long integers lose nothing when
    // written back.
    v.text = std::string(s_.substr(start, i_ - start));
    return true;
  }

  bool Hex4(uint32_t& out) {
    if (i_ + 4 > s_.size()) return Fail("bad escape");
    out = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[i_++];
      out <<= 4;
      if (h >= '0' && h <= '9')
        out |= h - '0';
      else if (h >= 'a' && h <= 'f')
        out |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F')
        out |= h - 'A' + 10;
      else
        return Fail("bad escape");
    }
    return true;
  }

  // The lead byte tells the length, and each byte after it carries six bits. U+00E9 takes the
  // second branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
  static void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool ParseString(std::string& out) {
    ++i_;  // the opening quote
    out.clear();
    while (true) {
      if (i_ >= s_.size()) return Fail("unterminated string");
      char c = s_[i_++];
      if (c == '"') return true;
      // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
      // UTF-8 text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return Fail("unterminated string");
      char e = s_[i_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            uint32_t low = 0;
            if (s_.substr(i_, 2) != "\\u") return Fail("lone surrogate");
            i_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return Fail("lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return Fail("lone surrogate");
          }
          PutUtf8(out, cp);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
  }

  bool ParseArray(Value& v, int depth) {
    v.kind = Value::Kind::Array;
    ++i_;
    SkipBlanks();
    // The empty array has to be taken here, since the loop demands a value first. For the same
    // reason "[1,]" fails at its closing bracket.
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    while (true) {
      Value item;
      if (!ParseValue(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      SkipBlanks();
      if (i_ >= s_.size()) return Fail("unterminated array");
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] == ']') return ++i_, true;
      return Fail("expected , or ]");
    }
  }

  bool ParseObject(Value& v, int depth) {
    v.kind = Value::Kind::Object;
    ++i_;
    SkipBlanks();
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    while (true) {
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] != '"') return Fail("expected a member name");
      std::string name;
      if (!ParseString(name)) return false;
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] != ':') return Fail("expected :");
      ++i_;
      Value member;
      if (!ParseValue(member, depth + 1)) return false;
      // Repeated names are all kept, in the order read.
      v.members.emplace_back(std::move(name), std::move(member));
      SkipBlanks();
      if (i_ >= s_.size()) return Fail("unterminated object");
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] == '}') return ++i_, true;
      return Fail("expected , or }");
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string why_;
};

void WriteTo(const Value& v, std::string& out) {
  switch (v.kind) {
    case Value::Kind::Null:
      out += "null";
      break;
    case Value::Kind::Bool:
    case Value::Kind::Number:
      // Goes out unquoted and unchecked, so code that builds such a value itself has to give it
      // valid JSON spelling.
      out += v.text;
      break;
    case Value::Kind::String:
      out += Quote(v.text);
      break;
    case Value::Kind::Array: {
      out += '[';
      for (size_t k = 0; k < v.items.size(); ++k) {
        if (k) out += ',';
        WriteTo(v.items[k], out);
      }
      out += ']';
      break;
    }
    case Value::Kind::Object: {
      out += '{';
      for (size_t k = 0; k < v.members.size(); ++k) {
        if (k) out += ',';
        out += Quote(v.members[k].first);
        out += ':';
        WriteTo(v.members[k].second, out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

// `error` may be null; it is written only on failure, so after a success it still holds its old
// text.
std::optional<Value> Parse(std::string_view text, std::string* error) { return Parser(text).Whole(error); }

std::string Write(const Value& v) {
  std::string out;
  WriteTo(v, out);
  return out;
}

// Escapes what ParseString would refuse or misread: the quote, the backslash and control
// characters. Other bytes, UTF-8 included, pass unchanged.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        else
          out += c;
    }
  }
  return out + "\"";
}

}  // namespace kavel::json
