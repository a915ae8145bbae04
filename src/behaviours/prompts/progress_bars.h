#pragma once
// Segmented progress bars on the canvas, circular and straight. Each is built when it wakes from a
// segment template (the first image among its children: a segment image whose first child image is the
// fill), copied once per segment; every frame the bar's `m_FillAmount` (0..1) is spread over the
// segments' fills, which fill one after the other.
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace kavel {

class CircularProgressBar : public Component {
 public:
  Color m_MainColor{1, 1, 1, 1};  ///< the segments' own colour (the empty part)
  Color m_FillColor{0, 1, 0, 1};
  int m_NumberOfSegments = 5;
  float m_StartAngle = 40;         ///< degrees from the top, clockwise, where the first segment starts
  float m_EndAngle = 320;          ///< degrees where the last segment ends
  float m_SizeOfNotch = 5;         ///< degrees between segments
  float m_FillAmount = 0;          ///< 0..1, set by stage data or an animation
  Ref<ui::Image> segmentTemplate;  ///< found when it wakes
  std::vector<Ref<ui::Image>> fillImages;  ///< one per segment, in order
  float m_SizeOfSegment = 0;               ///< fraction of the full circle each segment covers

 protected:
  void Awake() override;
  void Update() override;
};

class ClassicProgressBar : public Component {
 public:
  Color m_MainColor{1, 1, 1, 1};
  Color m_FillColor{0, 1, 0, 1};
  int m_NumberOfSegments = 5;
  float m_SizeOfNotch = 5;  ///< canvas units between segments
  float m_FillAmount = 0;   ///< 0..1
  Ref<ui::Image> segmentTemplate;
  std::vector<Ref<ui::Image>> fillImages;
  float m_SizeOfSegment = 0;  ///< canvas units: the bar's width over the number of segments

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace kavel
