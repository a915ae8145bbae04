#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/render/texture_bytes.h"

namespace kavel::render {

// The memory figure adds what every texture holds while it lives, masks at one byte a pixel, and gives
// it all back when the textures go.
TEST(TextureBytes, CountsWhatLivesAndGivesItBack) {
  size_t before = LiveTextureBytes();
  {
    auto picture = Texture::Create(10, 20);
    auto mask = Texture::Create(8, 8, 1);
    EXPECT_EQ(LiveTextureBytes() - before, 10u * 20 * 4 + 8 * 8);
    Image image{3, 5, 4, std::vector<uint8_t>(3 * 5 * 4, 255)};
    auto decoded = Texture::FromImage(std::move(image));
    EXPECT_EQ(LiveTextureBytes() - before, 10u * 20 * 4 + 8 * 8 + 3 * 5 * 4);
  }
  EXPECT_EQ(LiveTextureBytes(), before);
}

}  // namespace kavel::render
