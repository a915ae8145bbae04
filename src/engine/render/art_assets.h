#pragma once
// Baked art as assets. The bake turns each SVG piece (or a NAME.atlas folder of pieces) into a PNG sheet
// with a JSON sidecar; these are the kinds that load them:
//
//   "art/robin.png"        a Texture (any PNG below the content folder)
//   "art/robin"            a SpriteSheet: the texture and every sprite the sidecar names
//   "art/robin/wing"       a Sprite of the sheet "art/robin"
//   "art/meadow/tuft"      the one sprite of the single-piece sheet "art/meadow/tuft"
//
// Art is drawn at kSvgUnitsPerWorldUnit: a 1600 x 900 SVG frame is the 17.8 x 10 units that a camera of
// orthographic size 5 shows on a 16:9 screen.
#include <map>
#include <memory>
#include <string>

#include "engine/render/sprite.h"

namespace kavel::render {

/// SVG user units per world unit in baked art.
inline constexpr float kSvgUnitsPerWorldUnit = 90.f;

struct SpriteSheet {
  std::string key;
  std::shared_ptr<Texture> texture;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

}  // namespace kavel::render
