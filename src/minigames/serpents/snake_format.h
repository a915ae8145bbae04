#pragma once
// How the serpent game writes positions in its log lines: "(x, y, z)", each in its shortest form.
#include <fmt/format.h>
#include <glm/glm.hpp>

#include <string>

namespace kavel::serpents {

inline std::string Format(glm::vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
inline std::string Format(glm::vec2 v) { return fmt::format("({}, {})", v.x, v.y); }

}  // namespace kavel::serpents
