#pragma once
// The geometry of a turning page, in the open book's own plane: x runs from the spine (0) out to the
// page's width w on the right and -w on the left, y from the bottom edge (0) up to the height h.
//
// A page is turned by holding one of its outer corners and carrying it across. The paper folds along the
// line halfway between where the corner lay and where it is held; what lies beyond that line (the side
// the corner came from) has lifted off and shows its other face, mirrored across the fold.
#include <glm/glm.hpp>

#include <optional>

namespace kavel::book {

struct Fold {
  glm::vec2 point{0};   ///< on the fold line: halfway between the corner's rest and where it is held
  glm::vec2 normal{0};  ///< unit, towards the lifted part (where the corner came from)

  /// Whether a point of the paper, as it lay flat, has lifted off.
  bool Lifted(glm::vec2 p) const { return glm::dot(normal, p - point) > 0; }
  /// The mirror across the fold, as an affine map of the book's plane.
  glm::mat3 Mirror() const;
};

/// Where the corner resting at `corner` may be held, nearest to `wanted`, on a page of size (w, h): the
/// paper stays joined at the spine, so the held corner stays within reach of both ends of the spine (w
/// from the spine's end on the corner's edge, the page's diagonal from the other).
glm::vec2 Reach(glm::vec2 corner, glm::vec2 wanted, glm::vec2 size);

/// The fold of a page whose corner resting at `corner` is held at `held`; none while it is at rest.
std::optional<Fold> FoldFor(glm::vec2 corner, glm::vec2 held);

/// How far a turn has come, 0 at rest to 1 with the corner on the far side's matching place.
float TurnProgress(glm::vec2 corner, glm::vec2 held);

/// Where the held corner of a turn that has come `t` (0..1) of the way is carried by a flip that nobody
/// holds: across the page and a little up, as a hand lifts it.
glm::vec2 FlipPath(glm::vec2 corner, float t, glm::vec2 size);

}  // namespace kavel::book
