#pragma once
// Stage data text to a Node tree. Lines are 1-based; every node shares its file's name; quoted scalars
// are marked so that "true" in quotes stays a string.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/node.h"

namespace kavel {

/// Deeper nesting than this is refused: hand-written data never needs it, and a hostile file must not
/// exhaust the stack.
inline constexpr int kMaxYamlDepth = 64;
/// Alias expansion beyond this many nodes is refused, so that a few lines cannot grow into gigabytes.
inline constexpr size_t kMaxYamlNodes = 1'000'000;

struct YamlResult {
  std::optional<Node> root;  ///< empty when the text could not be read
  std::string error;         ///< "file:line: message" when it could not
};

/// Parses one YAML document. An empty text gives a null node.
YamlResult ParseYaml(std::string_view text, const std::string& fileName);

}  // namespace kavel
