/*
 * Moves one serpent along the grid and keeps its body as a list of points, the head's first and
 * the tail's last. A turn passes through three headings: the requested one, the one travelled, and
 * the settled one, which follows half a tile later and decides which turns are refused. A step
 * moves the head, queues the corner where it turned, works a waiting corner into the body and cuts
 * the tail back to the serpent's length. Bite tests and smoke read the points that this leaves
 * behind.
 */
#include "minigames/serpents/staff_snake_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/serpents/enemy_serpent_staff.h"
#include "minigames/serpents/snake_format.h"

namespace kavel {

using Direction = SnakeMiniGame::Direction;

namespace {

constexpr float kSegmentTolerance = 0.1f;  ///< world units: segments this close count as touching
constexpr float kProbeLength = 0.25f;      ///< world units ahead of the head that the bite test looks
constexpr float kEdgeLookAhead = 1.1f;     ///< world units: how near an edge the steering turns away
/// The tail end stops this far short of the point ahead of it, so that the body shape never refuses it
/// and the body keeps two points however far the head ran in one frame.
constexpr float kTailClearance = 0.02f;

float Now() { return static_cast<float>(clock::Time()); }

glm::vec3 UnitOrZero(glm::vec3 v) {
  float len = glm::length(v);
  return len > 0.00001f ? v / len : glm::vec3(0);
}

float AngleOf(glm::vec3 v) { return glm::degrees(std::atan2(v.y, v.x)); }

bool InRange(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

bool RangesOverlap(float a0, float a1, float b0, float b1) {
  return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1));
}

/// The rotation of a corner marker about z for a bend from heading `in` to heading `out`; false when the
/// pair is no bend.
bool CornerRotation(Direction in, Direction out, float& degrees) {
  struct Bend {
    Direction in, out;
    float degrees;
  };
  // A path and its reverse share a picture, which is why each angle stands twice: up then left and
  // right then down both join the lower and left sides, at -90. Straight runs and reversals are
  // not listed; they give false and leave degrees untouched.
  static constexpr Bend kBends[] = {
      {Direction::Up, Direction::Left, -90},    {Direction::Up, Direction::Right, 0},
      {Direction::Down, Direction::Left, -180}, {Direction::Down, Direction::Right, -270},
      {Direction::Left, Direction::Up, -270},   {Direction::Left, Direction::Down, 0},
      {Direction::Right, Direction::Up, -180},  {Direction::Right, Direction::Down, -90},
  };
  for (const Bend& b : kBends)
    if (b.in == in && b.out == out) {
      degrees = b.degrees;
      return true;
    }
  return false;
}

}  // namespace

// ---- movement ------------------------------------------------------------------------------------------

void StaffSnakeController::Request(Direction d) {
  // The settled heading is compared, not the current one. After a turn from right to up the head
  // may still be at the start of its tile; left would fold it back on its own body, so it stays
  // refused until realDirection catches up. Of several accepted requests the last one counts.
  if (d == SnakeMiniGame::Opposite(realDirection)) return;
  nextDirection = d;
}

void StaffSnakeController::UpdateState(SnakeMiniGame& game) {
  if (!head) return;
  StepHead(game);
  PoseHead();
  StepBody();
}

void StaffSnakeController::StepHead(SnakeMiniGame& game) {
  const float dt = clock::DeltaTime();
  const glm::vec3 p = head->transform().position();
  const glm::vec3 q = MoveFrom(p, dt);
  float line = 0;
  bool reached = false;
  int axis = 0;
  // Finds the next grid line in the direction of travel. A head at exactly y = 2 aims for 3 when
  // going up; going down it counts 2 as reached at distance 0, so all of dt is left over and it
  // still moves on.
  switch (direction) {
    case Direction::Up:
      axis = 1, line = std::floor(p.y) + 1, reached = q.y >= line;
      break;
    case Direction::Down:
      axis = 1, line = std::floor(p.y), reached = q.y <= line;
      break;
    case Direction::Left:
      axis = 0, line = std::floor(p.x), reached = q.x <= line;
      break;
    case Direction::Right:
      axis = 0, line = std::floor(p.x) + 1, reached = q.x >= line;
      break;
  }
  if (!reached) {
    head->transform().SetPosition(q);
  } else {
    glm::vec3 c = q;
    c[axis] = line;
    float extra = 0;
    if (nextDirection != direction) {
      nextCorners.push_back(c);
      recentlyChangedDirection = true;
      direction = nextDirection;
      extra = 0.5f / speed;  // on half a tile into the new heading
    }
    // extra is time, not distance. At speed 2 and dt 0.1, a head going up from y = 2.9 uses 0.05 s
    // to reach 3 and has 0.05 s left. With a turn pending, 0.25 s for the half tile is added and
    // the head ends 0.6 units along the new heading.
    extra += std::max(0.f, dt - glm::length(c - p) / speed);
    head->transform().SetPosition(extra > 0 ? MoveFrom(c, extra) : c);
  }
  glm::vec3 snapped;
  if (recentlyChangedDirection && !InFirstHalfOfTile(head->transform().position(), snapped)) {
    realDirection = direction;
    recentlyChangedDirection = false;
  }
  // The steering is asked when a grid line is reached, after the turn there is done, so a heading
  // it requests waits for the next line.
  if (reached && enemyController) enemyController->DecideNextDirection(*this, direction, game);
}

bool StaffSnakeController::InFirstHalfOfTile(glm::vec3 h, glm::vec3& snapped) const {
  // snapped is the line last crossed, on the axis of travel, and is written even when the answer
  // is false. Going right, x = 3.3 gives 3 and true, 3.6 gives 3 and false; going left, 3.7 gives
  // 4 and true.
  snapped = h;
  switch (direction) {
    case Direction::Down:
      snapped.y = std::ceil(h.y);
      return h.y > snapped.y - 0.5f;
    case Direction::Left:
      snapped.x = std::ceil(h.x);
      return h.x > snapped.x - 0.5f;
    case Direction::Up:
      snapped.y = std::floor(h.y);
      return h.y < snapped.y + 0.5f;
    case Direction::Right:
      snapped.x = std::floor(h.x);
      return h.x < snapped.x + 0.5f;
  }
  return false;
}

void StaffSnakeController::CheckForImmediateDirectionChange() {
  if (!head || nextDirection == direction) return;
  glm::vec3 snapped;
  if (!InFirstHalfOfTile(head->transform().position(), snapped)) return;
  // A second turn in the tile of the first replaces it: the first one's marker goes.
  if (!CornerTrail.empty()) {
    Object* newest = CornerTrail.front().get();
    glm::vec3 at = newest ? newest->transform().position() : glm::vec3(1e9f);
    if (std::rint(at.x) == std::rint(snapped.x) && std::rint(at.y) == std::rint(snapped.y)) {
      Object::Destroy(newest);
      CornerTrail.erase(CornerTrail.begin());
    }
  }
  nextCorners.push_back(snapped);
  direction = nextDirection;
  recentlyChangedDirection = true;
  // Pulling the head back to the line makes the path bend on the grid. realDirection is left as it
  // was, so a reversal of the old heading is still refused.
  head->transform().SetPosition(snapped);
}

void StaffSnakeController::PoseHead() {
  float angle = 0;
  glm::vec3 scale(1);
  switch (direction) {
    case Direction::Up:
      angle = 90;
      break;
    case Direction::Down:
      angle = -90;
      break;
    case Direction::Left:
      // Left is a mirror image, since a half turn would show the head upside down. The scale is
      // written on every step, or the mirroring would last into the next heading.
      scale.x = -1;
      break;
    case Direction::Right:
      break;
  }
  head->transform().SetLocalEulerAngles({0, 0, angle});
  head->transform().SetLocalScale(scale);
}

// ---- body ----------------------------------------------------------------------------------------------

std::vector<glm::vec3> StaffSnakeController::BodyPoints() const {
  return bodySpriteShape ? bodySpriteShape->points : std::vector<glm::vec3>{};
}

void StaffSnakeController::StepBody() {
  SpriteShapeRenderer* body = bodySpriteShape.get();
  if (!body) return;
  // The head's point is written straight in: the head runs on through the corner it has just turned at,
  // and the shape must follow it there even before that corner is in the body.
  if (body->points.empty()) body->points.push_back(head->transform().position());
  body->points[0] = head->transform().position();
  // The corner has to be in before the tail is cut: without it the length would be measured
  // straight across the bend and come out too short.
  InsertCorner();
  TrimTail();
}

void StaffSnakeController::InsertCorner() {
  if (nextCorners.empty()) return;
  SpriteShapeRenderer& body = *bodySpriteShape;
  // One corner at most is taken in a step, the oldest first. Inserting right behind the head puts
  // later corners nearer to it, in the order they were turned.
  const glm::vec3 corner = nextCorners.front();
  const glm::vec3 h = head->transform().position();
  const glm::vec3 d = corner - h;
  if (glm::dot(d, d) <= 0.0001f) return;  // wait until the head has moved on from it
  nextCorners.erase(nextCorners.begin());
  // The shape can refuse a point by throwing. The corner has already left the queue, so it is
  // dropped instead of being tried again.
  try {
    body.InsertPointAt(1, corner);
  } catch (const std::invalid_argument& e) {
    log::Warning("{}", e.what());
    return;
  }
  if (body.PointCount() > 2) MakeCornerMarker(corner, body.points[2]);
}

void StaffSnakeController::MakeCornerMarker(glm::vec3 corner, glm::vec3 from) {
  Direction in = direction;
  // The incoming heading is read from the point behind the corner: from (1, 2) to (4, 2) is Right,
  // and with the serpent now going up the marker stands at -180. A slanted segment keeps the
  // current heading, which makes no bend and so no marker.
  if (std::abs(from.y - corner.y) < 0.25f) {
    in = corner.x < from.x ? Direction::Left : Direction::Right;
  } else if (std::abs(from.x - corner.x) < 0.25f) {
    in = corner.y > from.y ? Direction::Up : Direction::Down;
  } else {
    log::Warning("Weird direction determination");
  }
  float degrees = 0;
  if (!CornerRotation(in, direction, degrees)) {
    log::Warning("No true direction found for corner {} to {}", SnakeMiniGame::DirectionName(in),
                 SnakeMiniGame::DirectionName(direction));
    return;
  }
  Object& bodyObject = bodySpriteShape->object();
  Object* marker = Object::Create("Corner", &bodyObject);
  marker->transform().SetPosition(corner + bodyObject.transform().position());
  marker->transform().SetLocalEulerAngles({0, 0, degrees});
  auto* sprite = marker->AddComponent<SpriteRenderer>();
  sprite->color = HeadColour();
  sprite->sortingLayerName = bodySpriteShape->sortingLayerName;
  sprite->sortingOrder = bodySpriteShape->sortingOrder + 1;
  sprite->sprite = CornerSprites.empty() ? nullptr : CornerSprites.front();
  // CornerTrail runs from newest to oldest, the opposite of nextCorners; TrimTail relies on this
  // when it takes from the back.
  CornerTrail.insert(CornerTrail.begin(), marker);
}

void StaffSnakeController::TrimTail() {
  SpriteShapeRenderer& body = *bodySpriteShape;
  std::vector<glm::vec3>& pts = body.points;
  const int n = body.PointCount();
  float length = 0;
  for (int i = 1; i < n; ++i) length += glm::distance(pts[i - 1], pts[i]);
  float tailAngle = n >= 2 ? AngleOf(pts[n - 2] - pts[n - 1]) : 0.f;
  glm::vec3 tailEnd = n > 0 ? pts[n - 1] : glm::vec3(0);

  // A body shorter than snakeLength is left alone: the tail waits while the head moves on, and
  // that is how the serpent grows after an apple. At a length of 4.3 and a snakeLength of 4 the
  // tail moves 0.3 along its segment.
  const float excess = length - static_cast<float>(snakeLength);
  if (n >= 2 && excess > 0) {
    const glm::vec3 P = pts[n - 2], Q = pts[n - 1];
    const float g = glm::distance(P, Q);
    const glm::vec3 u = UnitOrZero(P - Q);
    tailEnd = Q + excess * u;
    bool afterCorner = false;
    // A body of two points has no segment to carry the excess onto: its tail slides along the one it has.
    if (n > 2 && (g - excess <= 0.01f || glm::distance(tailEnd, P) < 0.01f)) {
      // The last segment is used up: its point goes, and the rest of the excess is taken off the next.
      body.RemovePointAt(n - 1);
      afterCorner = true;
      if (!CornerTrail.empty()) {
        Object* oldest = CornerTrail.back().get();
        // A bend may have no marker, so the oldest one is removed only when it lies within 0.1
        // units of the corner that the tail has reached.
        glm::vec3 off = oldest ? oldest->transform().position() - P : glm::vec3(0);
        if (!oldest || glm::dot(off, off) < 0.01f) {
          if (oldest) Object::Destroy(oldest);
          CornerTrail.pop_back();
        }
      }
      const glm::vec3 R = pts[n - 3];
      // With 0.2 units in the last segment and an excess of 0.5, 0.3 is left to take from the next
      // one. One point at most goes in a step; when the next segment is too short as well, the cut
      // stops just before R and the rest waits for later steps.
      const float room = std::max(0.f, glm::distance(P, R) - kTailClearance);
      tailEnd = P + std::min(excess - g, room) * UnitOrZero(R - P);
    } else if (n == 2) {
      tailEnd = Q + std::min(excess, std::max(0.f, g - kTailClearance)) * u;
    }
    const int last = body.PointCount() - 1;
    try {
      body.SetPosition(last, tailEnd);
    } catch (const std::invalid_argument& e) {
      // The refusal for closeness, known by its message text, is tolerated and the tail point
      // stays where it was. Other errors go up to the caller.
      if (std::string(e.what()).find("too close to neighbor") == std::string::npos) {
        log::Error("{}", e.what());
        throw;
      }
      log::Error("Point is too close on {0} (afterCorner={1}): {2}", Name(), afterCorner,
                 glm::distance(tailEnd, pts[last - 1]));
    }
    tailAngle = AngleOf(pts[last - 1] - tailEnd);
    // Read back from the shape, so that the tail picture sits on the body's real end even when the
    // new position was refused.
    tailEnd = pts[last];
  }
  if (tail) {
    tail->transform().SetPosition(tailEnd);
    tail->transform().SetLocalEulerAngles({0, 0, tailAngle});
  }
}

// ---- steering ------------------------------------------------------------------------------------------

void StaffSnakeController::TryToMoveRight(SnakeMiniGame& game) {
  // A serpent cannot reverse, so it first turns aside towards the half of the board with more
  // room: with bounds -4 and 4, a head at y = -3 goes up. A later call, with the heading now up,
  // can ask for Right. The three methods below mirror this.
  if (direction == Direction::Left) {
    if (head && head->transform().position().y < (game.lowerBound + game.upperBound) / 2)
      Request(Direction::Up);
    else
      Request(Direction::Down);
  } else {
    Request(Direction::Right);
  }
}

void StaffSnakeController::TryToMoveLeft(SnakeMiniGame& game) {
  if (direction == Direction::Right) {
    if (head && head->transform().position().y < (game.lowerBound + game.upperBound) / 2)
      Request(Direction::Up);
    else
      Request(Direction::Down);
  } else {
    Request(Direction::Left);
  }
}

void StaffSnakeController::TryToMoveUp(SnakeMiniGame& game) {
  if (direction == Direction::Down) {
    if (head && head->transform().position().x < (game.leftBound + game.rightBound) / 2)
      Request(Direction::Right);
    else
      Request(Direction::Left);
  } else {
    Request(Direction::Up);
  }
}

void StaffSnakeController::TryToMoveDown(SnakeMiniGame& game) {
  if (direction == Direction::Up) {
    if (head && head->transform().position().x < (game.leftBound + game.rightBound) / 2)
      Request(Direction::Right);
    else
      Request(Direction::Left);
  } else {
    Request(Direction::Down);
  }
}

bool StaffSnakeController::AvoidEdges(SnakeMiniGame& game) {
  if (!head) return false;
  Direction edge = Direction::Left;
  // A requested turn takes hold at the next grid line, so it is asked for a tile ahead: with the
  // right bound at 8, a head just past 7 is over 6.9 and turns at 8.
  if (!game.DetectEdgeCollision(glm::vec2(head->transform().position()), edge, kEdgeLookAhead)) return false;
  switch (edge) {
    case Direction::Up:
      log::Info("Enemy snake too close to top edge: {}", Name());
      TryToMoveDown(game);
      break;
    case Direction::Down:
      log::Info("Enemy snake too close to bottom edge: {}", Name());
      TryToMoveUp(game);
      break;
    case Direction::Left:
      log::Info("Enemy snake too close to left edge: {}", Name());
      TryToMoveRight(game);
      break;
    case Direction::Right:
      log::Info("Enemy snake too close to right edge: {}", Name());
      TryToMoveLeft(game);
      break;
  }
  return true;
}

void StaffSnakeController::Disable() {
  nextDirection = direction;
  if (enemyController) enemyController->SetEnabled(false);
}

float StaffSnakeController::LocationScore(glm::vec3 point) const {
  const glm::vec2 heading(GetMovementDirection());
  const glm::vec2 to = glm::vec2(point) - (head ? glm::vec2(head->transform().position()) : glm::vec2(0));
  const float denom = std::sqrt(glm::dot(heading, heading) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.5f;
  const float angle = glm::degrees(std::acos(std::clamp(glm::dot(heading, to) / denom, -1.f, 1.f)));
  if (angle < 10) return 0.5f;
  // The score grows with the turn needed. For a head at the origin going right, (5, 0) scores 0.5,
  // (0, 3) at 90 degrees scores 1 and (-2, 0) at 180 degrees scores 2.
  if (angle < 100) return 1;
  return 2;
}

// ---- collisions ----------------------------------------------------------------------------------------

StaffSnakeController::EnumSnakeCollisionType StaffSnakeController::DetectCollisions(
    const StaffSnakeController& snake, int pointOffset) const {
  const std::vector<glm::vec3> mine = BodyPoints();
  if (mine.empty()) return EnumSnakeCollisionType::kNoCollision;
  // The probe starts at the body's first point, which StepBody sets to the head, so a serpent must
  // be stepped before it is tested.
  const glm::vec3 from = mine[0];
  const glm::vec3 to = from + kProbeLength * GetMovementDirection();
  return DetectCollisionsWithSpline(snake.BodyPoints(), from, to, pointOffset)
             ? EnumSnakeCollisionType::kCollideWithBody
             : EnumSnakeCollisionType::kNoCollision;
}

bool StaffSnakeController::DetectCollisionsWithSpline(const std::vector<glm::vec3>& spline, glm::vec3 point1,
                                                      glm::vec3 point2, int pointOffset) {
  for (int i = std::max(0, pointOffset); i + 1 < static_cast<int>(spline.size()); ++i)
    if (LinesIntersect(point1, point2, spline[i], spline[i + 1])) return true;
  return false;
}

bool StaffSnakeController::CheckXYforSnake(glm::vec2 xy) const {
  const glm::vec3 p(xy, 0);
  return DetectCollisionsWithSpline(BodyPoints(), p, p, 0);
}

bool StaffSnakeController::LinesIntersect(glm::vec3 lineStart, glm::vec3 lineEnd, glm::vec3 otherStart,
                                          glm::vec3 otherEnd) {
  // Segments are taken to run along the axes: one that spans less than 0.1 in x is upright, and
  // another is treated as level at the height of its start.
  auto vertical = [](glm::vec3 a, glm::vec3 b) { return std::abs(b.x - a.x) < kSegmentTolerance; };
  if (vertical(lineStart, lineEnd)) {
    if (!vertical(otherStart, otherEnd))
      return VerticalLineCrossesHorizontal(lineStart, lineEnd, otherStart, otherEnd);
    // Parallel segments meet when they lie within the tolerance of each other and their spans
    // overlap: x = 2 and x = 2.05 with y from 0 to 1 and from 0.5 to 3 do.
    return std::abs(lineStart.x - otherStart.x) < kSegmentTolerance &&
           RangesOverlap(lineStart.y, lineEnd.y, otherStart.y, otherEnd.y);
  }
  const glm::vec3 d = otherEnd - otherStart;
  if (vertical(otherStart, otherEnd) && glm::dot(d, d) >= 1e-10f)
    return HorizontalLineCrossesVertical(lineStart, lineEnd, otherStart, otherEnd);
  return std::abs(lineStart.y - otherStart.y) < kSegmentTolerance &&
         RangesOverlap(lineStart.x, lineEnd.x, otherStart.x, otherEnd.x);
}

bool StaffSnakeController::VerticalLineCrossesHorizontal(glm::vec3 lineStart, glm::vec3 lineEnd,
                                                         glm::vec3 otherStart, glm::vec3 otherEnd) {
  const glm::vec3 lower = lineStart.y <= lineEnd.y ? lineStart : lineEnd;
  const glm::vec3 left = otherStart.x <= otherEnd.x ? otherStart : otherEnd;
  return InRange(lower.x, otherStart.x, otherEnd.x) && InRange(left.y, lineStart.y, lineEnd.y);
}

bool StaffSnakeController::HorizontalLineCrossesVertical(glm::vec3 lineStart, glm::vec3 lineEnd,
                                                         glm::vec3 otherStart, glm::vec3 otherEnd) {
  const glm::vec3 left = lineStart.x <= lineEnd.x ? lineStart : lineEnd;
  const glm::vec3 lower = otherStart.y <= otherEnd.y ? otherStart : otherEnd;
  return InRange(left.y, otherStart.y, otherEnd.y) && InRange(lower.x, lineStart.x, lineEnd.x);
}

// ---- invulnerability and colours -----------------------------------------------------------------------

void StaffSnakeController::MakeInvulnerable(float duration) {
  // A call during a running period starts it anew instead of adding to it. Update does the
  // flashing and hides the extra object when the period ends.
  invulnerableSince = Now();
  invulnerableUntil = Now() + duration;
  applesEaten = 0;
  if (activateWhilstInvulnerable) activateWhilstInvulnerable->SetActive(true);
}

// Both times at 0 mean no period at all, not one that ends at the first instant of the game.
bool StaffSnakeController::IsInvulnerable() const {
  return (invulnerableSince != 0 || invulnerableUntil != 0) && invulnerableUntil >= Now();
}

float StaffSnakeController::InvulnerabilityPercentage() const {
  const float period = invulnerableUntil - invulnerableSince;
  if (period <= 0) return 1;  // a period of no length is over as soon as it starts
  // For a period from 10 to 30, time 15 gives 0.25. The result is not capped and passes 1 after
  // the end; SnakeMiniGame asks only while the period runs.
  return (Now() - invulnerableSince) / period;
}

void StaffSnakeController::CeaseInvulnerability() { invulnerableSince = invulnerableUntil = 0; }

Color StaffSnakeController::HeadColour() const {
  auto* sprite = head ? head->GetComponent<SpriteRenderer>() : nullptr;
  return sprite ? sprite->color : Color(1);
}

void StaffSnakeController::SetColour(Color c) {
  if (auto* s = head ? head->GetComponent<SpriteRenderer>() : nullptr) s->color = c;
  if (auto* s = tail ? tail->GetComponent<SpriteRenderer>() : nullptr) s->color = c;
  if (bodySpriteShape) bodySpriteShape->color = c;
  for (const Ref<Object>& marker : CornerTrail)
    if (auto* s = marker ? marker->GetComponent<SpriteRenderer>() : nullptr) s->color = c;
}

void StaffSnakeController::Update() {
  if (IsInvulnerable()) {
    Random& r = random();
    SetColour({r.Value(), r.Value(), r.Value(), 1});
    wasInvulnerable = true;
  } else if (wasInvulnerable) {
    SetColour(startColor);
    wasInvulnerable = false;
    if (activateWhilstInvulnerable) activateWhilstInvulnerable->SetActive(false);
  }
}

// ---- life ----------------------------------------------------------------------------------------------

void StaffSnakeController::OnEnable() {
  if (head) resetPosition = head->transform().position();
  enemyController = GetComponent<EnemySerpentStaff>();
  if (!enemyController && bodySpriteShape && head) {
    // The player's serpent starts as a short straight body trailing to its left.
    bodySpriteShape->points = {resetPosition, resetPosition - glm::vec3(3, 0, 0)};
  }
  startDirection = nextDirection;
  nextCorners.clear();
  recentlyChangedDirection = false;
  direction = realDirection = nextDirection;
}

void StaffSnakeController::Start() {
  startColor = HeadColour();
  const std::shared_ptr<render::Sprite> corner = CornerSprites.empty() ? nullptr : CornerSprites.front();
  log::Info("Snake {0} corner width is {1}", Name(), corner ? corner->rect.z / 2 / 104 : 0.01f);
}

void StaffSnakeController::Reset() {
  if (!head) return;
  head->transform().SetPosition(resetPosition);
  direction = nextDirection = realDirection = startDirection;
  recentlyChangedDirection = false;
  if (bodySpriteShape) {
    // The headings are set first because MoveFrom follows the current one. The new body is as long
    // as one second of travel, and later steps let it grow or cut it to snakeLength.
    bodySpriteShape->points = {resetPosition, MoveFrom(resetPosition, -1)};
    for (const Ref<Object>& marker : CornerTrail)
      if (marker) Object::Destroy(marker.get());
    CornerTrail.clear();
    nextCorners.clear();
  }
}

void StaffSnakeController::Evaporate(TemplateRef smoke) {
  std::shared_ptr<Template> puff = smoke.IsSet() ? smoke.LoadNow() : nullptr;
  if (puff) {
    Object* parent = object().Parent();
    const std::vector<glm::vec3> pts = BodyPoints();
    auto make = [&](glm::vec3 at) {
      Object* copy = puff->Instantiate(parent);
      copy->transform().SetPosition(at);
      copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
    };
    for (size_t i = 1; i < pts.size(); ++i) {
      if (i == 1) make(pts[0]);
      glm::vec3 cursor = pts[i - 1];
      // Puffs stand one unit apart, and a segment gets at least one. A segment of 2.5 gets them at
      // 1 and 2 and none on the last half unit; one of 0.6 gets its puff at the far end.
      do {
        const glm::vec3 to = pts[i] - cursor;
        const float d = glm::length(to);
        cursor = d <= 1 ? pts[i] : cursor + to / d;
        make(cursor);
      } while (glm::distance(cursor, pts[i]) > 1);
    }
  }
  Object::Destroy(&object());
}

KAVEL_COMPONENT(StaffSnakeController) {
  FIELD(direction);
  FIELD(nextDirection);
  FIELD(realDirection);
  FIELD(speed);
  FIELD(head);
  FIELD(tail);
  FIELD(bodySpriteShape);
  FIELD(snakeLength);
  FIELD(applesEaten);
  FIELD(activateWhilstInvulnerable);
  FIELD(invulnerableSince);
  FIELD(invulnerableUntil);
  FIELD(startColor);
  FIELD(wasInvulnerable);
  FIELD(recentlyChangedDirection);
  FIELD(resetPosition);
  FIELD(startDirection);
  FIELD(enemyController);
  FIELD(nextCorners);
  FIELD(CornerSprites);
  FIELD(CornerTrail);
  OPERATION(MoveUp);
  OPERATION(MoveDown);
  OPERATION(MoveLeft);
  OPERATION(MoveRight);
  OPERATION(CheckForImmediateDirectionChange);
  OPERATION(Disable);
  OPERATION(MakeInvulnerable);
  OPERATION(CeaseInvulnerability);
  OPERATION(Reset);
  OPERATION(Evaporate);
}

}  // namespace kavel
