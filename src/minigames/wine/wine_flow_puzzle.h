#pragma once
// The wine on the supper table. Wine runs from a start point as a growing line of straight pieces. It
// follows the seams between the table's boards (vertical lines at fixed x), is turned aside by the napkins
// it meets, fills the cup it reaches, and stops where it runs off the table or into anything else (with a
// splash). Turning a napkin re-routes the wine from where it met that napkin: what ran on downstream is
// split off into a flow of its own that drains away, and the flow grows on from there.
//
// A WineFlowPuzzle sits on the table and owns the flows. Each WineFlow is a child object "WineFlow" made at
// run time, whose children are its pieces in order, each a copy of the piece template: a LineRenderer of
// exactly two points, 0 (the start) and 1 (the end). A piece grows by moving point 1 and drains by moving
// point 0.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class LineRenderer;
class WineFlow;

/// The layer that napkins lie on. The game names it when it starts; stage data writes it by name.
inline constexpr const char* kCatchableSpritesLayer = "CatchableSprites";
/// The slot the game gives it in the layer table (one of those the built-in names leave free).
inline constexpr int kCatchableSpritesSlot = 9;

/// An axis-aligned box in world units. Only x and y are tested: the wine lies in the table's plane, so
/// the box's depth does not matter.
struct TableBounds : Record {
  glm::vec3 center{0};  ///< world units
  glm::vec3 size{0};    ///< world units, full widths (not half)

  bool Contains(const glm::vec3& p) const;
};

/// Where a flow met a napkin: the index, among the flow's pieces, of the piece that ran into it.
struct NapkinCollision : Record {
  Ref<Object> napkin;
  int wineLineIndex = 0;
};

class WineFlowPuzzle : public Component {
 public:
  TemplateRef wineLinePrefab;  ///< one straight piece of wine: a template whose root has a LineRenderer
  Ref<Object> startPoint;      ///< where the wine starts (moved onto its nearest seam)
  TemplateRef sploshPrefab;    ///< optional: the splash shown where the wine stops on an obstacle
  float flowSpeed = 1;         ///< world units per second, of growing and of draining
  glm::vec3 startDirection{1, 0, 0};
  TableBounds tableBounds;           ///< wine whose end leaves it stops
  std::vector<float> seamPositions;  ///< world x of the seams between the boards
  Ref<WineFlow> currentWineFlow;     ///< run time: the main flow

  /// Makes a child object "WineFlow" with a new flow from `start` heading `direction`, and enables it.
  WineFlow* CreateFlow(glm::vec3 start, glm::vec3 direction);
  /// Hands a napkin that has just turned to every flow under the puzzle.
  void RefreshNapkin(Ref<Object> napkin);
  /// The point with x moved onto the nearest seam (the first of equally near ones; unchanged without
  /// seams).
  glm::vec3 RepositionOnSeam(glm::vec3 point) const;
  /// Whether some seam x = s lies between the two points: start.x < s <= end.x, or end.x <= s < start.x.
  bool HasCrossedSeam(glm::vec3 start, glm::vec3 end) const;

  /// Every live flow under the puzzle, in child order.
  std::vector<WineFlow*> Flows() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class WineFlow : public Component {
 public:
  KAVEL_NESTED_ENUM(EnumFlowState, kGrowing, kComplete, kShrinking)

  Ref<WineFlowPuzzle> puzzle;
  glm::vec3 direction{0};   ///< unit length, or zero: where the newest piece grows
  glm::vec3 startPoint{0};  ///< world units
  EnumFlowState state = EnumFlowState::kGrowing;
  /// The napkin that turned the flow last. Collision tests pass over it (the newest piece starts on its
  /// edge) until another napkin turns the flow or the flow is reverted.
  Ref<Object> lastNapkin;
  /// The napkins this flow has met, one record each (a napkin met again keeps its first record).
  std::vector<NapkinCollision> napkinCollisions;
  Ref<Object> splosh;  ///< the splash this flow made, if any

  /// Re-routes the flow after `napkin` turned. False when the flow has nothing to do with it: an unknown
  /// napkin that crosses none of its pieces, or a record that points at no piece.
  bool RefreshNapkin(Ref<Object> napkin);
  /// A copy of the piece template under `parent` with both points at `start`.
  LineRenderer* CreateLine(glm::vec3 start, const TemplateRef& prefab, Object& parent);
  /// One frame of growth.
  void Grow();

  /// The flow's pieces, oldest first (pieces destroyed this frame left out).
  std::vector<LineRenderer*> Pieces() const;
  /// The record of a napkin, or null.
  NapkinCollision* FindCollision(const Object& napkin);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Hit {
    Ref<Object> object;
    glm::vec3 point{0};
    explicit operator bool() const { return static_cast<bool>(object); }
  };
  /// The first thing the piece runs into, from point 0 to point 1. With `only`, napkins on the napkin
  /// layer other than it are passed over too; `ignore` is passed over always.
  Hit Collide(const LineRenderer& piece, const Object* only, const Object* ignore) const;
  /// Splits the pieces after `index` off into a draining flow and grows on from piece `index`.
  void RevertTo(int index);
  void Drain();
  /// A new newest piece from `start`, made to grow along `along`.
  LineRenderer* NewPiece(glm::vec3 start, glm::vec3 along);
  /// The way a piece runs: along its points, or, while it has no length yet, the way it was made to grow.
  glm::vec3 DirectionOf(const LineRenderer& piece, size_t index) const;

  /// The way each piece was made to grow, in piece order. A napkin can meet the wine where a piece
  /// starts, before the piece has any length (one that lies over that place when a turn ends, or a napkin
  /// the flow left from and meets again there after a revert). A revert to that piece must still know
  /// which way the wine runs there, or the wine stands still for good.
  std::vector<glm::vec3> directions_;
};

}  // namespace kavel
