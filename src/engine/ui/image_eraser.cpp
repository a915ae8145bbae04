/*
 * Rubs out a picture by lowering the alpha of the texels under finger strokes, and tells listeners
 * how much is gone. Start gives the image its own texture and counts the visible texels in it.
 * After that a finger update runs FingerUpdate, Stroke, Dab and StampBrush in turn, and the number
 * of texels cleared comes back up to Stroke, which totals it and fires the events. The fingers
 * share one texture and one total, while the distance to the next dab is kept per finger.
 */
#include "engine/ui/image_eraser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/events.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/touch/touch_input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kavel::ui {

WipeStamp StampBrush(render::Texture& tex, glm::ivec2 corner, const WipeBrush& brush) {
  WipeStamp out;
  const int w = tex.width(), h = tex.height();
  // Both edges are clamped to the texture. A brush 10 wide at x = -4 on a texture 100 wide gives
  // x0 = 0 and x1 = 6, and its column 4 falls on texel 0. The brush is therefore indexed from the
  // unclipped corner below.
  int x0 = std::max(0, std::min(corner.x, w)), x1 = std::max(0, std::min(corner.x + brush.width, w));
  int y0 = std::max(0, std::min(corner.y, h)), y1 = std::max(0, std::min(corner.y + brush.height, h));
  out.block = {x0, y0, x1 - x0, y1 - y0};
  if (x1 <= x0 || y1 <= y0 || brush.alpha.size() != size_t(brush.width) * size_t(brush.height)) return out;
  std::vector<glm::vec4> block;
  // Only a failed read sets the flag to false. A brush that misses the texture, or whose alpha
  // count does not match its size, has returned above with it still true.
  if (!tex.GetPixels(x0, y0, x1 - x0, y1 - y0, block)) {
    out.read = false;
    return out;
  }
  size_t k = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++k) {
      glm::vec4& p = block[k];
      // Skipping clear texels keeps a second stroke from counting them again.
      if (p.w <= 0) continue;
      p.w -= brush.alpha[size_t(y - corner.y) * size_t(brush.width) + size_t(x - corner.x)];
      if (p.w < kWipedAlpha) {
        // Left faint, it would count again under the next stroke.
        p.w = 0;
        ++out.cleared;
      }
    }
  tex.SetPixels(x0, y0, x1 - x0, y1 - y0, block);
  return out;
}

// Uses the same test, alpha above 0, as StampBrush does before it clears a texel, so the cleared
// total is measured against the texels that can be cleared.
int CountVisible(const render::Texture& tex) {
  int n = 0;
  for (int y = 0; y < tex.height(); ++y)
    for (int x = 0; x < tex.width(); ++x) n += tex.GetPixel(x, y).w > 0 ? 1 : 0;
  return n;
}

std::shared_ptr<render::Texture> MakeWipeable(Image& image, const render::Sprite& sprite) {
  if (!sprite.texture) return nullptr;
  // Copying just the sprite's rectangle puts texel 0,0 at the picture's own corner, even when the
  // sprite is part of a larger sheet. Stroke relies on this when it maps the image's rectangle
  // onto the whole texture.
  std::shared_ptr<render::Texture> tex = sprite.texture->CopyRegion(glm::ivec4(sprite.rect));
  if (!tex) return nullptr;
  tex->filter = render::FilterMode::Point;
  tex->wrap = render::WrapMode::Clamp;
  image.overrideSprite = render::Sprite::Create(tex, glm::vec4(0), glm::vec2(0.5f), sprite.pixelsPerUnit);
  return tex;
}

Image* ImageEraser::Target() const { return image ? image.get() : GetComponent<Image>(); }

// Each early way out leaves tex_ null, and Stroke then does nothing.
void ImageEraser::Start() {
  Image* img = Target();
  std::shared_ptr<render::Sprite> sprite = img ? FindSprite(img->sprite) : nullptr;
  if (!img || !sprite || !sprite->texture) {
    log::Error("{}: has no image with a sprite to wipe", Path());
    return;
  }
  tex_ = MakeWipeable(*img, *sprite);
  if (!tex_) return;
  visible_ = CountVisible(*tex_);
  log::Info("{}: {} of {} pixels to wipe", Path(), visible_, tex_->width() * tex_->height());
}

void ImageEraser::OnEnable() { TouchInput::OnFingerUpdate().AddListener(this, &ImageEraser::FingerUpdate); }

void ImageEraser::OnDisable() { TouchInput::OnFingerUpdate().RemoveListeners(this); }

void ImageEraser::FingerUpdate(const Finger& f) {
  if (f.down) {
    // Entries of lifted fingers pile up (resting fingers count down); with this the only finger down,
    // none of the others is needed.
    if (carry_.size() > 16 && TouchInput::Fingers().size() <= 1) carry_.clear();
    // The entry goes before the hit test, so a press that misses the image has none, even if its
    // index was used before. Its later moves then end at the look-up below.
    carry_.erase(f.index);
    Image* img = Target();
    auto* rt = img ? img->object().GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    if (!rt->WorldRect().Contains(f.screenPosition)) return;
    carry_[f.index] = 0;  // a dab where it goes down, then on along its path
  }
  auto it = carry_.find(f.index);
  if (it == carry_.end()) return;
  // On the press both ends are the same point and the carry is 0, which makes exactly one dab.
  Stroke(f.down ? f.screenPosition : f.lastScreenPosition, f.screenPosition, it->second);
}

// Builds a round brush in a box of texels around the centre. With radius 10, hardness 0.5 and
// strength 1, a texel 4 away loses 1 and one 7.5 away loses 1 - 2.5 / 5 = 0.5. Texels outside the
// circle keep the 0 that resize gave them.
int ImageEraser::Dab(glm::vec2 c, float radius) {
  int x0 = int(std::floor(c.x - radius)), y0 = int(std::floor(c.y - radius));
  int x1 = int(std::ceil(c.x + radius)) + 1, y1 = int(std::ceil(c.y + radius)) + 1;
  WipeBrush brush{x1 - x0, y1 - y0, {}};
  brush.alpha.resize(size_t(brush.width) * size_t(brush.height));
  const float hard = std::clamp(hardness, 0.f, 1.f) * radius;
  const float take = std::clamp(strength, 0.f, 1.f);
  size_t k = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++k) {
      float d = glm::distance(glm::vec2(x + 0.5f, y + 0.5f), c);
      if (d >= radius) continue;
      brush.alpha[k] = take * (d <= hard ? 1.f : 1.f - (d - hard) / std::max(radius - hard, 1e-4f));
    }
  return StampBrush(*tex_, {x0, y0}, brush).cleared;
}

int ImageEraser::Stroke(glm::vec2 fromScreen, glm::vec2 toScreen, float& carry) {
  Image* img = Target();
  auto* rt = img ? img->object().GetComponent<RectTransform>() : nullptr;
  if (!tex_ || !rt || done_) return 0;
  Rect r = rt->WorldRect();
  glm::vec2 size = glm::max(r.size(), glm::vec2(1e-3f));
  glm::vec2 perPixel = glm::vec2(tex_->width(), tex_->height()) / size;  // texels per screen pixel
  // With brushRadius 0.05 and a screen 1080 high the brush is 54 screen pixels, or 27 texels at
  // half a texel per pixel. The floor of 1 also keeps the spacing above 0, without which the dab
  // loop would not end.
  float radius = std::max(1.f, brushRadius * float(std::max(1, platform::ScreenSize().y)) * perPixel.x);
  auto toTexel = [&](glm::vec2 s) { return (s - r.min) * perPixel; };
  glm::vec2 a = toTexel(fromScreen), b = toTexel(toScreen);
  const float spacing = radius / 3;
  const float length = glm::distance(a, b);
  glm::vec2 dir = length > 0 ? (b - a) / length : glm::vec2(0);
  int count = 0;
  // At spacing 3, a stroke 10 long with carry 0 dabs at 0, 3, 6 and 9 and leaves carry 2, so the
  // next stroke starts 2 in. At length 0 a positive carry makes no dab and stays as it was.
  float t = carry;
  for (; t <= length; t += spacing) count += Dab(a + dir * t, radius);
  carry = t - length;
  if (count == 0) return 0;
  tex_->Apply();
  bool first = cleared_ == 0;
  cleared_ += count;
  // A listener may destroy this eraser, so the Ref is checked before members are used again.
  // Setting done_ ahead of onCleared stops further strokes, including any begun from that
  // listener.
  Ref<ImageEraser> alive(this);
  if (first) onStart();
  if (alive) onErased(ErasedFraction());
  if (alive && !done_ && ErasedFraction() >= clearedAt) {
    done_ = true;
    log::Info("{}: wiped clear", Path());
    onCleared();
  }
  return count;
}

KAVEL_COMPONENT(ImageEraser) {
  FIELD(image);
  FIELD(brushRadius);
  FIELD(hardness);
  FIELD(strength);
  FIELD(clearedAt);
  FIELD(onStart);
  FIELD(onErased);
  FIELD(onCleared);
}

}  // namespace kavel::ui
