/*
 * Turns finger positions into cleared pixels on a working copy of the dust picture and counts them
 * towards a goal. CreateMaskTexture has to succeed first: it makes the copy, takes the goal from
 * it and reads the brush; without the copy nothing is wiped. Each finger movement is then mapped
 * to the copy's pixels, stamped there, and may end in a puff. The event lists told on the way can
 * destroy this component, so a Ref to itself is tested after each of them.
 */
#include "puzzles/wipe/wipe_dust.h"

#include <algorithm>
#include <optional>

#include "behaviours/relays/particle_relays.h"
#include "engine/particles/canvas_particles.h"
#include "engine/render/sprite.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

namespace {
/// A call of an object's own Destroy, as stage data would bind "/Path Destroy".
BoundCall DestroyCall(const Object& target) {
  BoundCall call;
  call.target = target.Id();
  const TypeInfo* objectType = FindType("Object");
  auto ops = objectType ? objectType->FindOperations("Destroy") : std::vector<const OperationInfo*>{};
  call.operation = ops.empty() ? nullptr : ops.front();
  call.text = target.Name() + " Destroy";
  return call;
}
}  // namespace

void WipeDust::CreateMaskTexture() {
  ui::Image* image = dust.get();
  std::shared_ptr<render::Sprite> sprite = image ? ui::FindSprite(image->sprite) : nullptr;
  if (!image || !sprite || !sprite->texture) {
    log::Error("Mask image or sprite not set!");
    return;
  }
  int w = int(sprite->rect.z), h = int(sprite->rect.w);
  log::Info("WipeDust allocating texture {0}x{1} = {2}", w, h, w * h);
  tex = ui::MakeWipeable(*image, *sprite);
  if (!tex) {
    log::Error("{}: the dust's picture cannot be read", Path());
    return;
  }
  maxX = tex->width();
  maxY = tex->height();
  CalculateWipingGoal();

  // Emptied first, so that a brush that is absent or cannot be copied ends as size 0 with no
  // pixels, not as the brush of an earlier call.
  width = height = 0;
  brushColors.clear();
  if (brushTexture) {
    // The brush may come from the baked art, whose pixels leave memory once they are on the GPU.
    std::shared_ptr<render::Texture> brush =
        brushTexture->CopyRegion({0, 0, brushTexture->width(), brushTexture->height()});
    if (brush) {
      width = brush->width();
      height = brush->height();
      brush->GetPixels(0, 0, width, height, brushColors);
    }
  }
  if (brushColors.empty()) log::Error("{}: has no brush picture to wipe with", Path());
  log::Info("WipeDust allocating brush array {0}x{1} = {2}", width / 2, height / 2, width * height / 2);
  hVector = {width / 2, height / 2};
  brush_ = {width, height, {}};
  brush_.alpha.reserve(brushColors.size());
  for (const Color& c : brushColors) brush_.alpha.push_back(c.w);
  // Loaded ahead of the first puff; ThrowUpDust tries again if this gave nothing.
  if (dustTemplate) puff_ = dustTemplate.LoadNow();
}

// Counts what shows at the moment of the call, so it belongs before the first stroke. The product
// is taken in 64 bits: 3,000,000 visible pixels times 975 is 2,925,000,000, more than a 32-bit int
// holds. Rounding down gives 999 pixels a goal of 974.
void WipeDust::CalculateWipingGoal() {
  if (!tex) return;
  int visible = ui::CountVisible(*tex);
  // In whole numbers: 1000 visible pixels make a goal of exactly 975.
  wipingGoal = int(int64_t(visible) * kGoalPerMille / 1000);
  log::Info("Setting wiping goal to {0} out of {1} from {2}", wipingGoal, visible, maxX * maxY);
}

// The screen point is taken as a world position at z 0, measured from the rectangle's lower corner
// and scaled. In a rectangle 200 wide starting at -100, over a copy 400 wide, local x 0 becomes
// 100 * 400 / 200 = 200.
std::optional<glm::vec2> WipeDust::Texel(glm::vec2 screen) const {
  ui::Image* image = dust.get();
  auto* rt = image ? image->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt || !tex) return std::nullopt;
  glm::vec3 local = rt->transform().InverseTransformPoint({screen, 0});
  const ui::Rect& r = rt->rect();
  // Keeps a rectangle of zero width or height from causing a division by zero.
  glm::vec2 size = glm::max(r.size(), glm::vec2(1e-6f));
  return (glm::vec2(local) - r.min) * glm::vec2(tex->width(), tex->height()) / size;
}

glm::ivec2 WipeDust::TextureSpaceCoord(glm::vec2 screen) const {
  std::optional<glm::vec2> t = Texel(screen);
  if (!t) return {0, 0};
  return {std::max(0, int(t->x)), std::max(0, int(t->y))};
}

bool WipeDust::UpdateMask(glm::ivec2 point) {
  if (!tex) return false;
  glm::ivec2 corner = point - hVector;
  ui::WipeStamp stamp = ui::StampBrush(*tex, corner, brush_);
  if (!stamp.read) {
    log::Warning("Error getting brush pixels: {0},{1} {2}x{3}", stamp.block.x, stamp.block.y, stamp.block.z,
                 stamp.block.w);
    log::Error("{}: the wipe's texture cannot be read", Path());
    return false;
  }
  if (stamp.block.z > 0 && stamp.block.w > 0) tex->Apply();
  const int count = stamp.cleared;
  Ref<WipeDust> self(this);
  // Tested before the count is added, since a total of 0 is what marks the first clearing.
  if (count > 0 && totalColoured == 0) {
    onStart();
    if (!self) return false;
  }
  totalColoured += count;
  if (!completed) {
    // Strictly more than the goal: with a goal of 975, a total of 975 still reports 100 percent
    // and 976 completes.
    if (totalColoured > wipingGoal) {
      log::Info("All dust removed!");
      // Once, before anything it tells can wipe again.
      completed = true;
      onPercentageWiped(100.f);
      if (!self) return false;
      if (ui::Image* image = dust.get()) {
        Ref<ui::Image> faded(image);
        tween::Fade(
            image, [faded] { return faded ? faded->color : Color(0); },
            [faded](Color c) {
              if (faded) faded->color = c;
            },
            0.f, kFadeSeconds)
            .OnComplete(this, [faded] {
              if (faded) faded->SetEnabled(false);
            });
      }
      // Told right after the fade is set up, not when it has finished.
      onComplete();
      if (!self) return false;
    } else if (count > 0) {
      onPercentageWiped(wipingGoal > 0 ? float(totalColoured) / float(wipingGoal) * 100.f : 100.f);
      if (!self) return false;
      log::Info("Wiped {0} of {1}", totalColoured, wipingGoal);
    }
  }
  // Measured against the brush's whole rectangle, transparent corners included: for 64 by 64
  // pixels, 4096 * 0.03 = 122.88, so 123 cleared pixels count as large.
  return float(count) > float(width * height) * kLargeClearing;
}

void WipeDust::HandleFingerUpdate(const Finger& finger) {
  screenPosition = finger.screenPosition;
  glm::vec2 d = screenPosition - lastFingerPosition;
  // A resting finger must not keep taking alpha off the same spot, so an update without movement
  // stops here.
  if (glm::dot(d, d) < 1e-10f) return;
  lastFingerPosition = screenPosition;
  // A finger nowhere near the dust (on another puzzle of the screen) would otherwise come to its edge
  // and wipe it there.
  std::optional<glm::vec2> texel = Texel(screenPosition);
  // With a brush 64 wide, x = -20 passes and is moved to 0 below, while -40 is dropped.
  if (!texel || texel->x < -float(hVector.x) || texel->y < -float(hVector.y)) return;
  glm::ivec2 p = TextureSpaceCoord(screenPosition);
  Ref<WipeDust> self(this);
  bool large = UpdateMask(p);
  if (!self) return;
  double now = clock::Time();
  // The time is noted only when a puff is asked for, so small clearings do not postpone the next
  // one.
  if (large && now - double(lastDust) > double(minimumMoveTime)) {
    ThrowUpDust({screenPosition, 0});
    lastDust = float(now);
  }
}

void WipeDust::ThrowUpDust(glm::vec3 point) {
  if (!dustTemplate) return;
  if (!puff_) puff_ = dustTemplate.LoadNow();
  if (!puff_) return;
  Object* holder = Object::Create("Dust Puff", &object());
  holder->transform().SetPosition(point);
  holder->transform().SetLocalScale({1, 1, 1});
  auto* particles = holder->AddComponent<CanvasParticles>();
  particles->absolutePositions = true;
  Object* copy = puff_->Instantiate(holder);
  if (!copy) return;
  copy->transform().SetLocalPosition(glm::vec3(0));
  copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  auto* stopped = copy->AddComponent<ParticleSystemStoppedCallback>();
  // The holder and the copy each get their own Destroy call, bound before TakeUp.
  stopped->onStoppedCallback.AddCall(DestroyCall(*holder));
  stopped->onStoppedCallback.AddCall(DestroyCall(*copy));
  particles->TakeUp();
}

KAVEL_COMPONENT(WipeDust) {
  FIELD(dust).Required();
  FIELD(brushTexture);
  FIELD(dustTemplate);
  FIELD(minimumMoveTime);
  FIELD(onStart);
  FIELD(onPercentageWiped);
  FIELD(onComplete);
  FIELD(tex);
  FIELD(maxX);
  FIELD(maxY);
  FIELD(width);
  FIELD(height);
  FIELD(hVector);
  FIELD(brushColors);
  FIELD(wipingGoal);
  FIELD(totalColoured);
  FIELD(lastDust);
  FIELD(completed);
  FIELD(lastFingerPosition);
  FIELD(screenPosition);
  OPERATION(HandleFingerUpdate);
  OPERATION(CreateMaskTexture);
  OPERATION(ThrowUpDust);
  OPERATION(CalculateWipingGoal);
}

}  // namespace kavel
