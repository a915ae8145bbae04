// kavel-bake: the build's art steps around rsvg-convert. Not part of the game.
//
//   kavel-bake inject PAPER.svg PIECE.svg OUT.svg      put the shared paper filter into a piece
//   kavel-bake trim RENDER.png PIECE.svg OUT.png OUT.sprite
//                                                      cut the transparent margin, note offset and pivot
//   kavel-bake atlas OUT SPRITE...                     pack trimmed sprites into OUT.png and OUT.json
//
// A piece's pivot is the origin of its SVG user space: draw a figure around (0, 0) where it stands or turns,
// and give it a viewBox with room for the paper's shadow. Sidecar coordinates are pixels with the origin
// at the top left of the image and y down; a sprite's pivot is relative to its rectangle's top left and may
// lie outside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <zlib.h>

namespace {
// stb's own deflate leaves baked art about half as large again as zlib at its best: the paper's grain
// gives it little to find. The game's decoder reads either.
unsigned char* ZlibCompress(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out || compress2(out, &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

constexpr int kPadding = 2;          // transparent pixels between atlas sprites, so filtering cannot bleed
constexpr int kBleedPasses = 2;      // how far colour is spread into transparent pixels
constexpr int kMaxAtlasSide = 4096;  // what every GLES 3 device can sample
constexpr int kTrimAlpha = 3;        // fainter pixels (the far tail of a shadow's blur) count as margin

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw Failure("cannot write " + path);
}

// The root element's start tag: the first "<svg" that is not inside a comment or a declaration.
std::pair<size_t, size_t> RootTag(const std::string& svg, const std::string& path) {
  size_t at = 0;
  for (;;) {
    at = svg.find('<', at);
    if (at == std::string::npos) break;
    if (svg.compare(at, 4, "<!--") == 0) {
      at = svg.find("-->", at);
    } else if (svg.compare(at, 2, "<?") == 0 || svg.compare(at, 2, "<!") == 0) {
      at = svg.find('>', at);
    } else if (svg.compare(at, 4, "<svg") == 0) {
      size_t end = svg.find('>', at);
      if (end == std::string::npos) break;
      return {at, end + 1};
    } else {
      break;
    }
    if (at == std::string::npos) break;
  }
  throw Failure(path + ": no <svg> root element");
}

std::string Attribute(const std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
    if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t open = at + name.size() + 1;
    char quote = tag[open];
    size_t close = tag.find(quote, open + 1);
    if ((quote != '"' && quote != '\'') || close == std::string::npos) return {};
    return tag.substr(open + 1, close - open - 1);
  }
  return {};
}

int Inject(const std::string& paperPath, const std::string& piecePath, const std::string& outPath) {
  std::string paper = ReadText(paperPath);
  // Its comments talk about <defs> too; drop them before looking for the element.
  for (size_t at; (at = paper.find("<!--")) != std::string::npos;) {
    size_t end = paper.find("-->", at);
    paper.erase(at, end == std::string::npos ? std::string::npos : end + 3 - at);
  }
  std::string piece = ReadText(piecePath);
  size_t from = paper.find("<defs");
  size_t to = paper.rfind("</defs>");
  if (from == std::string::npos || to == std::string::npos || to < from)
    throw Failure(paperPath + ": the paper filter must sit in a <defs> element");
  if (piece.find("id=\"paper\"") != std::string::npos || piece.find("id='paper'") != std::string::npos)
    throw Failure(piecePath + ": defines its own \"paper\"; the filter lives in " + paperPath + " only");
  auto [start, end] = RootTag(piece, piecePath);
  (void)start;
  piece.insert(end, "\n" + paper.substr(from, to + 7 - from) + "\n");
  WriteText(outPath, piece);
  return 0;
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  unsigned char* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Image LoadPng(const std::string& path) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &channels, 4);
  if (!data) throw Failure("cannot read " + path + ": " + stbi_failure_reason());
  img.rgba.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
  stbi_image_free(data);
  return img;
}

// A picture without a single transparent pixel (a background) is written without its alpha channel: a
// quarter less to store, and it reads back as the same RGBA.
void SavePng(const std::string& path, const Image& img) {
  size_t pixels = static_cast<size_t>(img.w) * img.h;
  bool opaque = true;
  for (size_t i = 0; i < pixels && opaque; ++i) opaque = img.rgba[i * 4 + 3] == 255;
  std::vector<unsigned char> rgb;
  if (opaque) {
    rgb.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &img.rgba[i * 4], 3);
  }
  int channels = opaque ? 3 : 4;
  const unsigned char* data = opaque ? rgb.data() : img.rgba.data();
  if (!stbi_write_png(path.c_str(), img.w, img.h, channels, data, img.w * channels))
    throw Failure("cannot write " + path);
}

// Transparent pixels keep the colour of their visible neighbours, so that a filtered sample at a sprite's
// edge blends towards the sheet's own colour and not towards black.
void Bleed(Image& img) {
  for (int pass = 0; pass < kBleedPasses; ++pass) {
    Image next = img;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        if (img.at(x, y)[3] != 0) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h) continue;
            const unsigned char* p = img.at(nx, ny);
            if (p[3] == 0 && (p[0] | p[1] | p[2]) == 0) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
          }
        if (n == 0) continue;
        for (int c = 0; c < 3; ++c) next.at(x, y)[c] = static_cast<unsigned char>(sum[c] / n);
      }
    img = std::move(next);
  }
}

struct SpriteInfo {
  int trimX = 0, trimY = 0, sourceW = 0, sourceH = 0;
  double pivotX = 0, pivotY = 0, pixelsPerUnit = 1;
};

int Trim(const std::string& renderPath, const std::string& piecePath, const std::string& outPng,
         const std::string& outInfo) {
  Image img = LoadPng(renderPath);
  int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.at(x, y)[3] >= kTrimAlpha) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) throw Failure(piecePath + ": the picture is empty");
  std::string edges = std::string(x0 == 0 ? " left" : "") + (y0 == 0 ? " top" : "") +
                      (x1 == img.w - 1 ? " right" : "") + (y1 == img.h - 1 ? " bottom" : "");
  // Backgrounds are meant to run off their edges: their root says data-bleed="true".
  if (!edges.empty() && ReadText(piecePath).find("data-bleed=\"true\"") == std::string::npos)
    std::fprintf(stderr,
                 "kavel-bake: warning: %s reaches the%s edge of its viewBox and may be cut off there\n",
                 piecePath.c_str(), edges.c_str());

  Image out;
  out.w = x1 - x0 + 1;
  out.h = y1 - y0 + 1;
  out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
  for (int y = 0; y < out.h; ++y)
    std::memcpy(out.at(0, y), img.at(x0, y0 + y), static_cast<size_t>(out.w) * 4);
  SavePng(outPng, out);

  std::string svg = ReadText(piecePath);
  auto [start, end] = RootTag(svg, piecePath);
  std::string tag = svg.substr(start, end - start);
  double vx = 0, vy = 0, vw = 0, vh = 0;
  std::string viewBox = Attribute(tag, "viewBox");
  std::replace(viewBox.begin(), viewBox.end(), ',', ' ');
  std::istringstream(viewBox) >> vx >> vy >> vw >> vh;
  if (vw <= 0 || vh <= 0) throw Failure(piecePath + ": needs a viewBox (its origin is the pivot)");
  double scale = img.w / vw;
  SpriteInfo info{x0, y0, img.w, img.h, -vx * scale - x0, -vy * (img.h / vh) - y0, scale};
  std::ostringstream s;
  s.precision(10);
  s << info.trimX << ' ' << info.trimY << ' ' << info.sourceW << ' ' << info.sourceH << ' ' << info.pivotX
    << ' ' << info.pivotY << ' ' << info.pixelsPerUnit << '\n';
  WriteText(outInfo, s.str());
  return 0;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

int Atlas(const std::string& outBase, const std::vector<std::string>& sprites) {
  struct Entry {
    std::string name;
    Image img;
    SpriteInfo info;
    int x = 0, y = 0;
  };
  std::vector<Entry> entries;
  for (const std::string& base : sprites) {
    Entry e;
    e.name = BaseName(base);
    for (char c : e.name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
        throw Failure(base + ": sprite names take letters, digits, '_' and '-' only");
    e.img = LoadPng(base + ".png");
    std::istringstream in(ReadText(base + ".sprite"));
    SpriteInfo& i = e.info;
    if (!(in >> i.trimX >> i.trimY >> i.sourceW >> i.sourceH >> i.pivotX >> i.pivotY >> i.pixelsPerUnit))
      throw Failure(base + ".sprite: unreadable");
    entries.push_back(std::move(e));
  }

  // A sprite alone on its sheet needs no padding: nothing lies next to it to bleed in, and a background
  // that fills its sheet can be stored without alpha.
  const int pad = entries.size() == 1 ? 0 : kPadding;
  // Shelves, tallest first, in a width that keeps the sheet roughly square and no wider than its widest
  // sprite needs. GLES 3 samples any size, and a power-of-two width would leave a wide background padded
  // with up to half its own size of nothing, in the file and in texture memory alike.
  std::vector<Entry*> order;
  long area = 0;
  int widest = 0;
  for (Entry& e : entries) {
    order.push_back(&e);
    area += static_cast<long>(e.img.w + pad) * (e.img.h + pad);
    widest = std::max(widest, e.img.w + pad);
  }
  std::stable_sort(order.begin(), order.end(), [](Entry* a, Entry* b) { return a->img.h > b->img.h; });
  int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))));
  int x = 0, y = 0, shelf = 0;
  for (Entry* e : order) {
    if (x + e->img.w + pad > width) x = 0, y += shelf, shelf = 0;
    e->x = x + pad / 2;
    e->y = y + pad / 2;
    x += e->img.w + pad;
    shelf = std::max(shelf, e->img.h + pad);
  }
  int height = y + shelf;
  if (width > kMaxAtlasSide || height > kMaxAtlasSide)
    throw Failure(outBase + ": the sprites need " + std::to_string(width) + "x" + std::to_string(height) +
                  " pixels; split them into more atlases");

  Image sheet;
  sheet.w = width;
  sheet.h = height;
  sheet.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (Entry& e : entries)
    for (int row = 0; row < e.img.h; ++row)
      std::memcpy(sheet.at(e.x, e.y + row), e.img.at(0, row), static_cast<size_t>(e.img.w) * 4);
  Bleed(sheet);
  SavePng(outBase + ".png", sheet);

  std::string json = "{\n  \"image\": \"" + BaseName(outBase) + ".png\",\n  \"size\": [" +
                     std::to_string(width) + ", " + std::to_string(height) + "],\n  \"sprites\": {";
  const char* sep = "\n";
  for (Entry& e : entries) {
    const SpriteInfo& i = e.info;
    json += sep;
    json += "    \"" + e.name + "\": {\"rect\": [" + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " +
            std::to_string(e.img.w) + ", " + std::to_string(e.img.h) + "], \"pivot\": [" + Number(i.pivotX) +
            ", " + Number(i.pivotY) + "], \"trim\": [" + std::to_string(i.trimX) + ", " +
            std::to_string(i.trimY) + "], \"source\": [" + std::to_string(i.sourceW) + ", " +
            std::to_string(i.sourceH) + "], \"pixelsPerUnit\": " + Number(i.pixelsPerUnit) + "}";
    sep = ",\n";
  }
  json += "\n  }\n}\n";
  WriteText(outBase + ".json", json);
  return 0;
}

int Usage() {
  std::fputs(
      "usage: kavel-bake inject PAPER.svg PIECE.svg OUT.svg\n"
      "       kavel-bake trim RENDER.png PIECE.svg OUT.png OUT.sprite\n"
      "       kavel-bake atlas OUT SPRITE...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "inject") return Inject(args[1], args[2], args[3]);
    if (args.size() == 5 && args[0] == "trim") return Trim(args[1], args[2], args[3], args[4]);
    if (args.size() >= 3 && args[0] == "atlas")
      return Atlas(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kavel-bake: error: %s\n", e.what());
    return 1;
  }
  return Usage();
}
