#include "behaviours/prompts/progress_bars.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kavel {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

/// The first image below the bar (not on the bar itself), inactive ones included.
ui::Image* FindTemplate(Component& bar) {
  for (ui::Image* image : bar.object().GetComponentsInChildren<ui::Image>(true))
    if (&image->object() != &bar.object()) return image;
  return nullptr;
}

/// The first image among an object's descendants (not its own).
ui::Image* FirstChildImage(Object& o) {
  for (ui::Image* image : o.GetComponentsInChildren<ui::Image>(true))
    if (&image->object() != &o) return image;
  return nullptr;
}

/// A copy of the template under the bar, with its pivot on the bar's own position. An axis along which
/// the template stretches over its parent keeps stretching over the bar; `pointX` anchors x to a point
/// whatever the template does.
Object* CopySegment(ui::Image& segment, Component& bar, bool pointX = false) {
  Object* copy = Object::Copy(segment.object(), &bar.object());
  if (auto* rect = copy->GetComponent<ui::RectTransform>()) {
    glm::vec2 pivot(0.5f);
    if (auto* barRect = bar.GetComponent<ui::RectTransform>()) pivot = barRect->pivot;
    for (int axis = 0; axis < 2; ++axis) {
      if (rect->anchorMin[axis] != rect->anchorMax[axis] && !(axis == 0 && pointX)) continue;
      rect->anchorMin[axis] = rect->anchorMax[axis] = pivot[axis];
      rect->anchoredPosition[axis] = 0;
    }
  }
  copy->transform().SetLocalPosition(glm::vec3(0));
  copy->SetActive(true);
  return copy;
}

}  // namespace

// ---- CircularProgressBar ----

void CircularProgressBar::Awake() {
  ui::Image* segment = FindTemplate(*this);
  if (!segment) {
    log::Warning("CircularProgressBar on {} has no segment image below it", Path());
    return;
  }
  segmentTemplate = segment;
  segment->color = m_MainColor;
  segment->object().SetActive(false);
  int n = m_NumberOfSegments;
  if (n <= 0) return;
  // Fractions of the whole circle: what is left between the start and end angles, less the notches,
  // shared by the segments.
  m_SizeOfSegment = ((1 - Clamp01(m_StartAngle / 360)) - Clamp01((360 - m_EndAngle) / 360) -
                     Clamp01(m_SizeOfNotch / 360) * (n - 1)) /
                    n;
  for (int i = 0; i < n; ++i) {
    Object* copy = CopySegment(*segment, *this);
    if (auto* image = copy->GetComponent<ui::Image>()) image->fillAmount = m_SizeOfSegment;
    if (ui::Image* fill = FirstChildImage(*copy)) {
      fill->color = m_FillColor;
      fillImages.push_back(fill);
    }
    copy->transform().SetLocalEulerAngles(
        {0, 0, -(m_StartAngle + m_SizeOfSegment * 360 * i + m_SizeOfNotch * i)});
  }
}

void CircularProgressBar::Update() {
  // Unclamped: the image clamps when it draws, so a segment not yet reached shows empty.
  float filled = m_FillAmount * ((m_EndAngle - m_StartAngle) / 360);
  for (size_t i = 0; i < fillImages.size(); ++i)
    if (ui::Image* fill = fillImages[i].get()) fill->fillAmount = filled - m_SizeOfSegment * i;
}

KAVEL_COMPONENT(CircularProgressBar) {
  FIELD(m_MainColor);
  FIELD(m_FillColor);
  FIELD(m_NumberOfSegments);
  FIELD(m_StartAngle);
  FIELD(m_EndAngle);
  FIELD(m_SizeOfNotch);
  FIELD(m_FillAmount);
}

// ---- ClassicProgressBar ----

void ClassicProgressBar::Awake() {
  ui::Image* segment = FindTemplate(*this);
  if (!segment) {
    log::Warning("ClassicProgressBar on {} has no segment image below it", Path());
    return;
  }
  segmentTemplate = segment;
  segment->color = m_MainColor;
  segment->object().SetActive(false);
  int n = m_NumberOfSegments;
  auto* barRect = GetComponent<ui::RectTransform>();
  if (n <= 0 || !barRect) return;
  ui::RebuildLayout();  // the bar's width is known once it has been laid out
  m_SizeOfSegment = barRect->rect().size().x / n;
  float s = m_SizeOfSegment;
  for (int i = 0; i < n; ++i) {
    Object* copy = CopySegment(*segment, *this, true);
    // Its own fill amount is the width, which the image clamps: the segment's back shows whole.
    if (auto* image = copy->GetComponent<ui::Image>()) image->fillAmount = s;
    if (auto* rect = copy->GetComponent<ui::RectTransform>()) {
      rect->sizeDelta.x = s;
      // Side by side along x in the bar's canvas units, the middle segment on the bar's position.
      rect->anchoredPosition.x += i * s - s * std::floor(n / 2.f) + i * m_SizeOfNotch;
    }
    if (ui::Image* fill = FirstChildImage(*copy)) {
      fill->color = m_FillColor;
      fillImages.push_back(fill);
      if (auto* fillRect = fill->GetComponent<ui::RectTransform>()) fillRect->sizeDelta.x = s;
    }
  }
}

void ClassicProgressBar::Update() {
  float filled = m_FillAmount * m_NumberOfSegments;
  for (size_t i = 0; i < fillImages.size(); ++i)
    if (ui::Image* fill = fillImages[i].get()) fill->fillAmount = filled - static_cast<float>(i);
}

KAVEL_COMPONENT(ClassicProgressBar) {
  FIELD(m_MainColor);
  FIELD(m_FillColor);
  FIELD(m_NumberOfSegments);
  FIELD(m_SizeOfNotch);
  FIELD(m_FillAmount);
}

}  // namespace kavel
