#include "engine/render/art_assets.h"

#include <fmt/format.h>

#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/yaml.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace kavel::render {
namespace {

// The sidecar in the bake's units: pixels from the image's top left, y down.
struct SheetEntry {
  std::string name;
  glm::vec4 rect{0};   ///< x, y, w, h from the top left
  glm::vec2 pivot{0};  ///< pixels from the rectangle's top left
  float pixelsPerSvgUnit = 1;
};
struct DecodedSheet {
  Image image;
  std::vector<SheetEntry> entries;
};

bool Floats(const Node* n, float* out, size_t count) {
  if (!n || !n->IsSequence() || n->Items().size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    char* end = nullptr;
    const std::string& t = n->Items()[i].Text();
    out[i] = std::strtof(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size()) return false;
  }
  return true;
}

std::shared_ptr<DecodedSheet> DecodeSheet(const std::string& key, const std::string& json,
                                          AssetBuild& build) {
  std::string file = key + ".json";
  YamlResult parsed = ParseYaml(json, file);
  if (!parsed.root) {
    build.Error(parsed.error);
    return nullptr;
  }
  const Node& root = *parsed.root;
  const Node* image = root.Find("image");
  const Node* sprites = root.Find("sprites");
  if (!image || !image->IsScalar() || !sprites || !sprites->IsMap()) {
    build.Error(root, "a sheet names its \"image\" and its \"sprites\"");
    return nullptr;
  }
  auto sheet = std::make_shared<DecodedSheet>();
  for (auto& [name, s] : sprites->Entries()) {
    SheetEntry e;
    e.name = name;
    float ppu = 1;
    if (!Floats(s.Find("rect"), &e.rect.x, 4) || !Floats(s.Find("pivot"), &e.pivot.x, 2)) {
      build.Error(s, fmt::format("sprite \"{}\" needs a rect [x, y, w, h] and a pivot [x, y]", name));
      continue;
    }
    if (const Node* p = s.Find("pixelsPerUnit"); p && p->IsScalar())
      ppu = std::strtof(p->Text().c_str(), nullptr);
    e.pixelsPerSvgUnit = ppu > 0 ? ppu : 1;
    sheet->entries.push_back(e);
  }
  // The picture lies beside the sidecar.
  std::string folder = key.substr(0, key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1);
  std::string pngKey = folder + image->Text();
  std::optional<std::string> bytes = content::Read(pngKey, ".png");
  if (!bytes) {
    build.Error(fmt::format("{}: cannot be read", content::PathOf(pngKey, ".png")));
    return nullptr;
  }
  std::string error;
  auto decoded = DecodeImageMemory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), error);
  if (!decoded) {
    build.Error(fmt::format("{}: {}", content::PathOf(pngKey, ".png"), error));
    return nullptr;
  }
  sheet->image = std::move(*decoded);
  return sheet;
}

std::shared_ptr<SpriteSheet> FinishSheet(const std::string& key, DecodedSheet& decoded) {
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->key = key;
  int height = decoded.image.height;
  sheet->texture = Texture::FromImage(std::move(decoded.image));
  sheet->texture->name = key;
  for (const SheetEntry& e : decoded.entries) {
    // To the renderer's convention: the rectangle from the bottom left, the pivot as a fraction of it.
    glm::vec4 rect(e.rect.x, height - (e.rect.y + e.rect.w), e.rect.z, e.rect.w);
    glm::vec2 pivot(e.rect.z > 0 ? e.pivot.x / e.rect.z : 0.5f,
                    e.rect.w > 0 ? 1.f - e.pivot.y / e.rect.w : 0.5f);
    auto sprite = Sprite::Create(sheet->texture, rect, pivot, e.pixelsPerSvgUnit * kSvgUnitsPerWorldUnit);
    sprite->name = e.name;
    sheet->sprites.emplace(e.name, std::move(sprite));
  }
  return sheet;
}

// "art/robin/wing" is read from "art/robin.json" unless "art/robin/wing.json" is a sheet of its own.
std::string SheetOf(const std::string& spriteKey) {
  if (content::Exists(spriteKey, ".json")) return spriteKey;
  size_t slash = spriteKey.rfind('/');
  return slash == std::string::npos ? spriteKey : spriteKey.substr(0, slash);
}

[[maybe_unused]] const bool kTextures = RegisterAssetKind({
    .name = "Texture",
    .type = typeid(Texture),
    .extension = ".png",
    .decode = [](const std::string& key, std::string bytes, AssetBuild& build) -> std::shared_ptr<void> {
      std::string error;
      auto image = DecodeImageMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
      if (!image) {
        build.Error(fmt::format("{}: {}", content::PathOf(key, ".png"), error));
        return nullptr;
      }
      return std::make_shared<Image>(std::move(*image));
    },
    .finish = [](const std::string& key, std::shared_ptr<void> decoded,
                 AssetBuild&) -> std::shared_ptr<void> {
      auto texture = Texture::FromImage(std::move(*std::static_pointer_cast<Image>(decoded)));
      texture->name = key;
      return texture;
    },
});

[[maybe_unused]] const bool kSheets = RegisterAssetKind({
    .name = "SpriteSheet",
    .type = typeid(SpriteSheet),
    .extension = ".json",
    .decode = [](const std::string& key, std::string bytes, AssetBuild& build) -> std::shared_ptr<void> {
      return DecodeSheet(key, bytes, build);
    },
    .finish = [](const std::string& key, std::shared_ptr<void> decoded,
                 AssetBuild&) -> std::shared_ptr<void> {
      return FinishSheet(key, *std::static_pointer_cast<DecodedSheet>(decoded));
    },
});

// A sprite holds its sheet alive through the aliasing pointer, so a sheet stays while any sprite is used.
[[maybe_unused]] const bool kSprites = RegisterAssetKind({
    .name = "Sprite",
    .type = typeid(Sprite),
    .extension = ".json",
    .decode = [](const std::string& key, std::string bytes, AssetBuild& build) -> std::shared_ptr<void> {
      std::string sheetKey = SheetOf(key);
      // Decoded here, on the worker, and handed to the loader so that the sheet needs no second read.
      auto sheet = DecodeSheet(sheetKey, bytes, build);
      if (sheet) build.Provide("SpriteSheet", sheetKey, sheet);
      return std::make_shared<std::string>(sheetKey);
    },
    .finish = [](const std::string& key, std::shared_ptr<void> decoded,
                 AssetBuild& build) -> std::shared_ptr<void> {
      const std::string& sheetKey = *std::static_pointer_cast<std::string>(decoded);
      auto sheet = Assets::Get().Load<SpriteSheet>(sheetKey);
      if (!sheet) {
        build.Fail();
        return nullptr;
      }
      std::string name = sheetKey == key ? key.substr(key.rfind('/') + 1) : key.substr(sheetKey.size() + 1);
      auto it = sheet->sprites.find(name);
      if (it == sheet->sprites.end() && sheet->sprites.size() == 1 && sheetKey == key)
        it = sheet->sprites.begin();
      if (it == sheet->sprites.end()) {
        std::string names;
        for (auto& [n, s] : sheet->sprites) names += (names.empty() ? "" : ", ") + n;
        build.Error(fmt::format("{}.json has no sprite \"{}\" (it has {})", sheetKey, name, names));
        return nullptr;
      }
      return std::shared_ptr<Sprite>(sheet, it->second.get());
    },
    .file = [](const std::string& key) { return SheetOf(key); },
});

}  // namespace
}  // namespace kavel::render

namespace kavel::render {
namespace {
// A material in stage data is named by its shader: "shaders/dissolve" is a material of
// content/shaders/dissolve.glsl with the shader's defaults. Every user of one key shares one material, so a
// change to it shows on all of them (a renderer's material() makes its own copy).
[[maybe_unused]] const bool kMaterials = RegisterAssetKind({
    .name = "Material",
    .type = typeid(Material),
    .extension = ".glsl",
    .decode = [](const std::string&, std::string, AssetBuild&) -> std::shared_ptr<void> {
      return std::make_shared<int>(0);  // the shader reads its own file, once per App
    },
    .finish = [](const std::string& key, std::shared_ptr<void>, AssetBuild& build) -> std::shared_ptr<void> {
      constexpr std::string_view kFolder = "shaders/";
      if (key.rfind(kFolder, 0) != 0) {
        build.Error(
            fmt::format("a material is named by its shader, such as \"shaders/sprite\", not \"{}\"", key));
        return nullptr;
      }
      auto material = Material::Create(std::string_view(key).substr(kFolder.size()));
      if (!material->shader || !material->shader->ok()) {
        build.Error(fmt::format("{}.glsl is not a shader that can be read", key));
        return nullptr;
      }
      material->name = key;
      return material;
    },
});
}  // namespace
}  // namespace kavel::render
