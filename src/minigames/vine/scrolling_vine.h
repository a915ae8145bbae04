#pragma once
// The endless vine of the flight game: a band between two lines that scrolls to the left across the
// screen. New vine grows on the right one world unit at a time by a bounded random walk; leaves (some
// with grapes and other small decorations) sprout along both edges, and a background's texture may scroll
// with it. The flight game narrows the band through `vineWidth`, ends it through `isEnded` (the vine then
// bends towards the middle of the screen and grows five more points), and asks where the band's middle
// is, whether a circle touches its edges, and where the vine's end lies.
//
// The points of `topLine` are the vine's points, one world unit apart in x; their number is fixed when the
// vine first starts (the screen's width and four units more). Point i of `bottomLine` is top point i
// lowered by `vineWidths[i]`. A leaf of the top edge has a positive y scale, one of the bottom edge a
// negative one (it is mirrored to hang downwards): the vine tells the two kinds apart by that sign.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/data/template.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// On the root of each leaf template of a ScrollingVine.
class VineAppendage : public Component {
 public:
  int unitWidth = 1;                         ///< vine points the leaf spans, 1 or more
  Ref<SpriteRenderer> grapes;                ///< optional: the grapes; only bottom leaves show them
  std::vector<Ref<Object>> childAppendages;  ///< decorations shown at random (the grapes' object may be one)
};

class ScrollingVine : public Component {
 public:
  Ref<LineRenderer> topLine;     ///< the band's upper edge; its points are the vine's points
  Ref<LineRenderer> bottomLine;  ///< the lower edge, one point below each top point
  float scrollSpeed = 1;         ///< world units per second, leftwards; 0 stops the vine
  float vineWidth = 3;           ///< world units: the band's width at the newest point
  bool isEnded = false;          ///< the vine bends to the middle and stops growing
  int continueFor = -1;          ///< points still to grow after the end; -1 while not ended
  /// World units: least x gap between a new leaf and the last one of its edge, to which that leaf's
  /// unitWidth is added.
  float leafDistance = 2.5f;
  float leafProbability = 25;  ///< percent: chance of a leaf per point and edge
  float minLeafScale = 0.2f, maxLeafScale = 0.35f;
  float appendageProbability = 25;  ///< percent: chance that each decoration of a leaf shows
  glm::vec3 topLeafsOffset{0};      ///< world units, added to the points that top leaves grow from
  /// Optional markers, placed on the edge points that IsPositionInside computes.
  Ref<Object> topLineIndicator, bottomLineIndicator;
  std::vector<std::shared_ptr<Template>> leafPrefabs;  ///< roots carry a VineAppendage
  std::vector<Ref<Object>> leafs;                      ///< run time: the leaves alive, oldest first
  Ref<SpriteRenderer> background;                      ///< optional: its texture scrolls with the vine
  float bgScrollFactor = 1;  ///< world width of one repeat of the background's texture
  float leftBound = 0;       ///< world x: the screen's left edge - 1
  float rightBound = 0;      ///< world x: the screen's right edge + 3
  float centerYPos = 0;      ///< world y of the top line for a band centred on the screen
  bool hasStarted = false;
  std::vector<float> vineWidths;  ///< world units, the band's width at each point

  /// The point with the given x and z whose y is the middle of the band at that x; the point unchanged
  /// where x lies outside the vine.
  glm::vec3 GetCentralPosition(glm::vec3 position);
  /// Whether a circle of `radius` round `position` reaches or crosses either edge of the band at its x
  /// (is not wholly inside the band). False where x lies outside the vine.
  bool IsPositionInside(glm::vec3 position, float radius);
  /// Where the flight game places what waits at the vine's end: past the last point by the points still
  /// to grow, halfway between the edges.
  glm::vec3 GetFinalContentPosition();

  /// The vine's points, oldest (leftmost) first, in world units.
  std::vector<glm::vec3> TopPoints() const;
  int PointCount() const;
  /// Faults of stage data: a leaf template that is missing or has no VineAppendage on its root.
  void CheckLeafPrefabs(std::vector<DataFault>& faults) const;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  enum class Edge { Top, Bottom };

  glm::vec3 TopPoint(int i) const;
  void SetPoint(int i, glm::vec3 top);
  glm::vec3 BottomPoint(int i) const { return TopPoint(i) - glm::vec3(0, vineWidths[size_t(i)], 0); }
  glm::vec3 Grow(glm::vec3 from) const;
  void GrowInitialVine();
  void GrowInitialLeaves();
  void Shift();
  /// The edge's band y at x: false where no pair of points holds x.
  bool EdgesAt(float x, float& top, float& bottom) const;
  /// Whether a new leaf may grow `gap` units right of `last` (none: it may).
  bool GapPasses(const Object* last, float gap) const;
  Object* MakeLeaf(glm::vec3 a, glm::vec3 b, glm::vec3 c, Edge edge);
  void DestroyLeaves();

  bool scrollsBackground_ = false;  ///< the background's repeat width is usable
};

}  // namespace kavel
