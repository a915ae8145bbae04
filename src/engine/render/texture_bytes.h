#pragma once
// What the pictures cost, for the memory figures. Kept out of texture.h, which nearly everything includes.
#include <cstddef>

namespace kavel::render {
/// The pixel bytes of every texture that exists now (width * height * channels each), whether its pixels
/// sit in memory, on the GPU or both.
size_t LiveTextureBytes();
}  // namespace kavel::render
