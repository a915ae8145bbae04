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

namespace {
constexpr float kClear = 0.01f;  ///< an alpha below this counts as clear
}

Image* ImageEraser::Target() const { return image ? image.get() : GetComponent<Image>(); }

void ImageEraser::Start() {
  Image* img = Target();
  std::shared_ptr<render::Sprite> sprite = img ? FindSprite(img->sprite) : nullptr;
  if (!img || !sprite || !sprite->texture) {
    log::Error("{}: has no image with a sprite to wipe", Path());
    return;
  }
  tex_ = sprite->texture->CopyRegion(glm::ivec4(sprite->rect));
  if (!tex_) return;
  img->overrideSprite = render::Sprite::Create(tex_, glm::vec4(0), glm::vec2(0.5f), sprite->pixelsPerUnit);
  visible_ = 0;
  for (int y = 0; y < tex_->height(); ++y)
    for (int x = 0; x < tex_->width(); ++x) visible_ += tex_->GetPixel(x, y).w >= kClear ? 1 : 0;
  log::Info("{}: {} of {} pixels to wipe", Path(), visible_, tex_->width() * tex_->height());
}

void ImageEraser::OnEnable() { TouchInput::OnFingerUpdate().AddListener(this, &ImageEraser::FingerUpdate); }

void ImageEraser::OnDisable() { TouchInput::OnFingerUpdate().RemoveListeners(this); }

void ImageEraser::FingerUpdate(const Finger& f) {
  if (f.down) {
    // Entries of lifted fingers pile up (resting fingers count down); with this the only finger down,
    // none of the others is needed.
    if (carry_.size() > 16 && TouchInput::Fingers().size() <= 1) carry_.clear();
    carry_.erase(f.index);
    Image* img = Target();
    auto* rt = img ? img->object().GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    if (!rt->WorldRect().Contains(f.screenPosition)) return;
    carry_[f.index] = 0;  // a dab where it goes down, then on along its path
  }
  auto it = carry_.find(f.index);
  if (it == carry_.end()) return;
  Stroke(f.down ? f.screenPosition : f.lastScreenPosition, f.screenPosition, it->second);
}

int ImageEraser::Dab(glm::vec2 c, float radius) {
  int x0 = std::max(0, int(std::floor(c.x - radius))), y0 = std::max(0, int(std::floor(c.y - radius)));
  int x1 = std::min(tex_->width(), int(std::ceil(c.x + radius)) + 1);
  int y1 = std::min(tex_->height(), int(std::ceil(c.y + radius)) + 1);
  if (x1 <= x0 || y1 <= y0) return 0;
  std::vector<glm::vec4> block;
  if (!tex_->GetPixels(x0, y0, x1 - x0, y1 - y0, block)) return 0;
  const float hard = std::clamp(hardness, 0.f, 1.f) * radius;
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      glm::vec4& p = block[size_t((y - y0) * (x1 - x0) + (x - x0))];
      if (p.w < kClear) continue;
      float d = glm::distance(glm::vec2(x + 0.5f, y + 0.5f), c);
      if (d >= radius) continue;
      float k = d <= hard ? 1.f : 1.f - (d - hard) / std::max(radius - hard, 1e-4f);
      p.w = std::max(0.f, p.w - std::clamp(strength, 0.f, 1.f) * k);
      if (p.w < kClear) ++count;
    }
  tex_->SetPixels(x0, y0, x1 - x0, y1 - y0, block);
  return count;
}

int ImageEraser::Erase(glm::vec2 fromScreen, glm::vec2 toScreen) {
  float carry = 0;
  return Stroke(fromScreen, toScreen, carry);
}

int ImageEraser::Stroke(glm::vec2 fromScreen, glm::vec2 toScreen, float& carry) {
  Image* img = Target();
  auto* rt = img ? img->object().GetComponent<RectTransform>() : nullptr;
  if (!tex_ || !rt || done_) return 0;
  Rect r = rt->WorldRect();
  glm::vec2 size = glm::max(r.size(), glm::vec2(1e-3f));
  glm::vec2 perPixel = glm::vec2(tex_->width(), tex_->height()) / size;  // texels per screen pixel
  float radius = std::max(1.f, brushRadius * float(std::max(1, platform::ScreenSize().y)) * perPixel.x);
  auto toTexel = [&](glm::vec2 s) { return (s - r.min) * perPixel; };
  glm::vec2 a = toTexel(fromScreen), b = toTexel(toScreen);
  const float spacing = radius / 3;
  const float length = glm::distance(a, b);
  glm::vec2 dir = length > 0 ? (b - a) / length : glm::vec2(0);
  int count = 0;
  float t = carry;
  for (; t <= length; t += spacing) count += Dab(a + dir * t, radius);
  carry = t - length;
  if (count == 0) return 0;
  tex_->Apply();
  bool first = cleared_ == 0;
  cleared_ += count;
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
