#pragma once
// The keys that went down in this frame, for the serpent game's arrow keys and its test probe. The
// frame's key events are gone once the input phase ends, so they are kept here until the next frame.
#include <string_view>

namespace kavel::serpents {

/// Whether the key of that name ("Up", "Down", "Left", "Right", "W", ...) went down in this frame.
bool KeyWentDown(std::string_view key);

}  // namespace kavel::serpents
