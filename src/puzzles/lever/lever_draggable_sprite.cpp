/*
 * Turns one finger's drag into a token's movement along straight paths. OnSelected claims the
 * finger, OnFingerUpdated looks for a path until one is chosen, GetPathVariables orders its ends
 * into start and end, and AttemptMoveToClosestPoint computes a place that FixedUpdate writes to
 * the transform. Lifting the finger leads to Release, which hands over to ScrubToEndpoint or
 * ScrubToStartPoint; both lock the board through DisableTokenInteraction, and ClearTokenVariables
 * frees it. PullInPaths has to run before the first drag, since both ways of choosing a path read
 * paths_, which is filled nowhere else.
 */
#include "puzzles/lever/lever_draggable_sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"

namespace kavel {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
// Vectors no longer than this are not normalised, which avoids dividing by zero.
constexpr float kTinyDrag = 1e-5f;

/// The absolute shortest difference of two angles in degrees, 0 to 180.
float AngleBetween(float a, float b) {
  // Angles of 170 and -170 differ by 340 here, which the next line turns into the short way round,
  // 20.
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180 ? 360 - d : d;
}

float Mean(const std::vector<float>& v) {
  return v.empty() ? 0.f : std::accumulate(v.begin(), v.end(), 0.f) / static_cast<float>(v.size());
}
}  // namespace

// ---- set-up ----

void LeverDraggableSprite::PullInPaths() {
  // This erases from leverPaths itself, so a path that is inactive now does not come back by
  // calling this again after activating it.
  std::erase_if(leverPaths, [](const LeverPuzzleManager::LeverPath& p) {
    return !p.path || !p.path->object().ActiveSelf();
  });
  paths_.clear();
  for (const LeverPuzzleManager::LeverPath& p : leverPaths) paths_.push_back(p.path);
}

// Read once: an effect assigned after Start leaves StayAwayFrom switched off.
void LeverDraggableSprite::Start() { isStayAwayEffectNull_ = !_stayAwayEffect; }

void LeverDraggableSprite::OnEnable() {
  selectable_ = GetComponent<Selectable>();
  TouchInput::OnFingerUpdate().AddListener(this, &LeverDraggableSprite::OnFingerUpdated);
  if (!_myCamera) _myCamera = Camera::Main();
}

void LeverDraggableSprite::OnDisable() { TouchInput::OnFingerUpdate().RemoveListeners(this); }

// Without a board nothing is ever locked.
bool LeverDraggableSprite::Locked() const {
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  return board && board->DisableTokenInteraction;
}

Camera* LeverDraggableSprite::Cam() const {
  if (Camera* c = _myCamera.get()) return c;
  return Camera::Main();
}

glm::vec3 LeverDraggableSprite::Position() const { return transform().position(); }

void LeverDraggableSprite::Ends(const PointPath& path, glm::vec3& a, glm::vec3& b) {
  a = path.GetPoint(0, 1);
  b = path.GetPoint(path.PointCount() - 1, 1);
}

// ---- fingers ----

bool LeverDraggableSprite::IsMyFinger(const Finger& f) const {
  // The mouse is always finger 0, so a finger is known by its index and the moment it went down.
  return myFinger_ && myFinger_->index == f.index && myFinger_->startTime == f.startTime;
}

// The start time is compared as well, because a later touch can carry the same index.
bool LeverDraggableSprite::MyFingerStillDown() const {
  if (!myFinger_) return false;
  const Finger* f = TouchInput::FindFinger(myFinger_->index);
  return f && f->startTime == myFinger_->startTime;
}

void LeverDraggableSprite::OnSelected(const Finger& finger) {
  if (Locked()) return;
  if (myFinger_ && !IsMyFinger(finger)) {
    if (MyFingerStillDown()) return;
    // Its finger lifted while the board was locked and the release it missed has not run yet: settle
    // first. If that starts an automatic move, the board is locked again and this finger is refused.
    Release();
    // Release has cleared myFinger_, so normally the lock decides: with a picked path an automatic
    // move has begun, and without one the new finger may take the token.
    if (Locked() || myFinger_) return;
  }
  if (!myFinger_) myFinger_ = finger;
  // Samples left from an earlier drag would count toward this one's choice. restingPath_ is
  // deliberately not cleared here, as OnFingerUpdated still needs it.
  qualifiedPaths_.clear();
  pathDistances_[0].clear();
  pathDistances_[1].clear();
  currentPath_.Reset();
  pickedPath_.Reset();
  if (LeverPuzzleManager* board = leverPuzzleManager.get()) board->TokenSelectedEvents(Ref(this));
}

void LeverDraggableSprite::OnFingerUpdated(const Finger& finger) {
  Selectable* s = selectable_.get();
  if (!s || !s->IsSelected() || s->SelectingFingerIndex() != finger.index || !IsMyFinger(finger)) return;
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  // Without a board the sampling choice is used, since IdentifyPath needs the board's touchRange
  // and returns nothing without it.
  const bool v2 = board ? board->UseV2Identify : true;
  if (v2 && !currentPath_) SampleDistances(finger);

  const glm::vec2 drag = finger.screenPosition - finger.startScreenPosition;
  dragDistance_ = glm::length(drag);
  // A drag too short to have a direction becomes zero, which gives a touch angle of 0. A drag of
  // (3, 4) pixels has length 5 and an angle of about 53 degrees.
  dragDirection_ = dragDistance_ > kTinyDrag ? drag / dragDistance_ : glm::vec2(0);
  touchAngle_ = std::atan2(dragDirection_.y, dragDirection_.x) * kDegreesPerRadian;

  if (!currentPath_) {
    Ref<PointPath> chosen;
    if (restingPath_) {
      // Stopped between two held ends, it can only go on along the path it lies on.
      if (dragDistance_ >= kMinDragPixels) {
        chosen = pickedPath_ = restingPath_;
        // The largest float means "nothing placed yet on this path", so the half-way test in
        // FixedUpdate cannot refuse the first step.
        lastDistanceFromEndPoint_ = std::numeric_limits<float>::max();
      }
    } else {
      chosen = v2 ? IdentifyPathV2() : IdentifyPath(finger);
    }
    if (chosen) {
      currentPath_ = chosen;
      GetPathVariables(finger);
    }
  }
  // Runs in the same update that chose the path, so the token starts moving without waiting for
  // another finger event.
  if (currentPath_) AttemptMoveToClosestPoint(finger);
}

void LeverDraggableSprite::OnDeselected(const Finger& finger) {
  if (!IsMyFinger(finger)) return;
  if (Locked()) {
    // Ignored for now, not forgotten: Update settles the token once the board is free.
    releasePending_ = true;
    return;
  }
  Release();
}

void LeverDraggableSprite::Update() {
  if (releasePending_ && !Locked() && !MyFingerStillDown()) Release();
}

// Settles a token whose finger is gone. It picks the nearer end of the picked path, or the other
// one when the nearer is held, and then only decides which of the two automatic moves leads there.
// On a path from 0 to 10 with the token at 2 and heading for 10, the target is 0 and it rewinds;
// if 0 is held, the target is 10 and it goes on.
void LeverDraggableSprite::Release() {
  releasePending_ = false;
  myFinger_.reset();
  PointPath* picked = pickedPath_.get();
  // A press that never led to a choice of path has moved nothing, so there is nothing to settle.
  if (!picked) return;
  glm::vec3 a, b;
  Ends(*picked, a, b);
  const glm::vec3 p = Position();
  const glm::vec3 nearer = glm::length(p - a) < glm::length(p - b) ? a : b;
  const glm::vec3 other = nearer == a ? b : a;
  const glm::vec3 target = OccupiedBy(nearer) ? other : nearer;
  const glm::vec3 d = target - endObjectPosition_;
  // Compares squared lengths. The target is one of the path's own points, so the tolerance only
  // has to absorb rounding.
  if (glm::dot(d, d) < kSamePointSquared) {
    ScrubToEndpoint();
  } else {
    ScrubToStartPoint();
  }
  qualifiedPaths_.clear();
  pathDistances_[0].clear();
  pathDistances_[1].clear();
}

// ---- choosing a path ----

std::vector<Ref<PointPath>> LeverDraggableSprite::PathsNear(glm::vec3 at, const PointPath* except) const {
  // A path counts once however many of its points are in reach, and the result keeps the order of
  // paths_, which decides ties later.
  std::vector<Ref<PointPath>> out;
  for (const Ref<PointPath>& ref : paths_) {
    const PointPath* path = ref.get();
    if (!path || path == except) continue;
    for (int i = 0; i < path->PointCount(); ++i) {
      if (glm::length(path->GetPoint(i, 1) - at) <= closePointThreshold) {
        out.push_back(ref);
        break;
      }
    }
  }
  return out;
}

// Distance from the finger to the endless line through the path's ends, measured on the screen
// when there is a camera. The projection is not clamped: for ends (0, 0) and (10, 0) a finger at
// (20, 3) is 3 away, not the distance to the nearer end. If the ends coincide, u is zero and the
// result is the distance to that point.
float LeverDraggableSprite::LogDistanceOffPath(const PointPath& path, const Finger& finger) const {
  Camera* cam = Cam();
  glm::vec3 a, b;
  Ends(path, a, b);
  if (cam) {
    a = cam->WorldToScreenPoint(a);
    b = cam->WorldToScreenPoint(b);
  }
  const glm::vec3 c(finger.screenPosition, 0);
  glm::vec3 u = b - a;
  const float length = glm::length(u);
  u = length > kTinyDrag ? u / length : glm::vec3(0);
  return glm::length(a + u * glm::dot(c - a, u) - c);
}

void LeverDraggableSprite::SampleDistances(const Finger& finger) {
  if (qualifiedPaths_.empty()) qualifiedPaths_ = PathsNear(Position(), nullptr);
  // This choice is strictly between two candidates; with any other number no samples are taken and
  // IdentifyPathV2 returns nothing.
  if (qualifiedPaths_.size() != 2) return;
  for (int i = 0; i < 2; ++i)
    if (const PointPath* path = qualifiedPaths_[i].get())
      pathDistances_[i].push_back(LogDistanceOffPath(*path, finger));
}

Ref<PointPath> LeverDraggableSprite::IdentifyPathV2() {
  if (qualifiedPaths_.size() != 2) return {};
  // Averaging several updates keeps one shaky sample from deciding. Since OnFingerUpdated samples
  // before it asks, the tenth sample already counts.
  if (pathDistances_[0].size() < kSamplesToChoose || pathDistances_[1].size() < kSamplesToChoose) return {};
  // Means of 12 and 8 pick the second path; equal means pick the first.
  pickedPath_ = Mean(pathDistances_[1]) < Mean(pathDistances_[0]) ? qualifiedPaths_[1] : qualifiedPaths_[0];
  lastDistanceFromEndPoint_ = std::numeric_limits<float>::max();
  return pickedPath_;
}

Ref<PointPath> LeverDraggableSprite::IdentifyPath(const Finger& finger) {
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  if (paths_.empty() || !paths_.front() || !board) return {};
  Camera* cam = Cam();
  // The first path's depth stands for all of them when the press is turned into a world point.
  const float pathZ = paths_.front()->GetPoint(0, 1).z;
  glm::vec3 fingerStart;
  if (cam) {
    const float depth = std::fabs(pathZ - cam->transform().position().z);
    fingerStart = cam->ScreenToWorldPoint(glm::vec3(finger.startScreenPosition, depth));
  } else {
    fingerStart = screen::ToWorld(finger.startScreenPosition, pathZ);
  }
  const glm::vec3 p = Position();
  Ref<PointPath> best;
  float bestKey = std::numeric_limits<float>::infinity();
  for (const Ref<PointPath>& ref : paths_) {
    const PointPath* path = ref.get();
    if (!path) continue;
    bool near = false;
    for (int i = 0; i < path->PointCount() && !near; ++i)
      near = glm::length(path->GetPoint(i, 1) - fingerStart) <= board->touchRange;
    if (!near) continue;
    glm::vec3 a, b;
    Ends(*path, a, b);
    // Pointing away from the end nearer the token.
    const glm::vec3 dir = glm::length(a - p) > glm::length(b - p) ? a - b : b - a;
    // The smallest angle to the drag wins. With the drag at 30 degrees, a path leading away at 0
    // scores 30 and one at 90 scores 60, so the first is taken. The strict comparison below leaves
    // a tie with the earlier path.
    const float key = AngleBetween(std::atan2(dir.y, dir.x) * kDegreesPerRadian, touchAngle_);
    if (key < bestKey) bestKey = key, best = ref;
  }
  // A drag of a pixel or two has no dependable angle, so the best match is thrown away and worked
  // out afresh on the next update.
  if (dragDistance_ < kMinDragPixels || !best) return {};
  pickedPath_ = best;
  log::Info("Selected path is {}", best->Name());
  lastDistanceFromEndPoint_ = std::numeric_limits<float>::max();
  return best;
}

// Decides which end is start and which is end from where the finger went down, not from where the
// token is. On a path from 0 to 10 pressed at 3, start becomes 0 and end becomes 10. If no closest
// point is found, the earlier values stay.
void LeverDraggableSprite::GetPathVariables(const Finger& finger) {
  PointPath* path = currentPath_.get();
  if (!path) return;
  glm::vec3 under;
  int ia = 0, ib = 0;
  if (!path->TryGetClosestToScreenPoint(finger.startScreenPosition, under, ia, ib, 1)) return;
  // Nearest and farthest points, measured in the path's own space.
  const glm::mat4 toLocal = path->transform().worldToLocal();
  const glm::vec3 local = glm::vec3(toLocal * glm::vec4(under, 1));
  auto distance = [&](int i) {
    return glm::length(glm::vec3(toLocal * glm::vec4(path->GetPoint(i, 1), 1)) - local);
  };
  int nearest = 0, farthest = 0;
  for (int i = 1; i < path->PointCount(); ++i) {
    if (distance(i) < distance(nearest)) nearest = i;
    if (distance(i) > distance(farthest)) farthest = i;
  }
  endObjectPosition_ = path->GetPoint(farthest, 1);
  startObjectPosition_ = path->GetPoint(nearest, 1);
  totalPathLength_ = glm::length(endObjectPosition_ - startObjectPosition_);
}

// ---- dragging ----

Ref<LeverDraggableSprite> LeverDraggableSprite::OccupiedBy(glm::vec3 point) const {
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  if (!board) return {};
  for (const Ref<Object>& ref : board->allLeverObjects) {
    Object* o = ref.get();
    // The token itself has to be skipped, or it would hold every point it stands on and could
    // never finish a move there.
    if (!o || o == &object()) continue;
    if (glm::length(o->transform().position() - point) < closePointThreshold)
      return o->GetComponent<LeverDraggableSprite>();
  }
  return {};
}

bool LeverDraggableSprite::IsTargetOccupied(Ref<LeverDraggableSprite>* by) const {
  Ref<LeverDraggableSprite> occupant = OccupiedBy(endObjectPosition_);
  if (by) *by = occupant;
  return static_cast<bool>(occupant);
}

bool LeverDraggableSprite::IsAtThisHome(const Object& home) const {
  return glm::length(home.transform().position() - Position()) < closePointThreshold;
}

void LeverDraggableSprite::AttemptMoveToClosestPoint(const Finger& finger) {
  Selectable* s = selectable_.get();
  if (!IsMyFinger(finger) || !s || !s->IsSelected() || s->SelectingFingerIndex() != finger.index) return;
  if (Locked() || !currentPath_) return;
  glm::vec3 start = startObjectPosition_, end = endObjectPosition_;
  // The token is placed on physics steps, and fingers may update several times between two: a step reads
  // the place it is already going to, or at a high frame rate it would turn back and forth at a corner
  // and overshoot the half-way mark toward a held end.
  const glm::vec3 p = processNewPosition_ ? newPosition_ : Position();
  Camera* cam = Cam();
  const glm::vec3 f = cam ? cam->ScreenToWorldPoint(glm::vec3(finger.screenPosition, 1))
                          : screen::ToWorld(finger.screenPosition, p.z);
  const glm::vec3 along = end - start;
  const float lengthSquared = glm::dot(along, along);
  // Projects the finger onto the segment and clamps it to the ends. For start (0, 0), end (10, 0)
  // and a finger at (4, 3), t is 0.4 and the token goes to (4, 0). A path of zero length gives t =
  // 0 instead of a division by zero.
  const float t = lengthSquared > 0 ? std::clamp(glm::dot(f - start, along) / lengthSquared, 0.f, 1.f) : 0.f;
  const glm::vec3 n = start + along * t;
  totalPathLength_ = glm::length(start - end);

  const float toEnd = glm::length(p - end);
  const bool toward = toEnd > glm::length(n - end);
  Ref<LeverDraggableSprite> occupant;
  const bool endOccupied = IsTargetOccupied(&occupant);
  // A held end may be approached only as far as the middle. On a path of length 10, a token 4 from
  // the end with the finger projected 3 from it gets the shake and no new place, while a
  // projection 5 from it is let through.
  if (endOccupied && toEnd < totalPathLength_ / 2 && toward) {
    log::Info("Can get closer to the occupied target....1");
    StayAwayFrom(occupant);
    return;
  }
  // The finger now pulls back toward the start, so the ends trade roles: the end is always the one
  // being headed for, which Release and the occupied test rely on.
  if (glm::length(p - start) > glm::length(n - start)) {
    std::swap(startObjectPosition_, endObjectPosition_);
    StopStayAway();
  }
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  if (!endOccupied && board && board->EnablePassingCorners && toEnd < closePointThreshold) {
    std::vector<Ref<PointPath>> next = PathsNear(n, currentPath_.get());
    // At a dead end the step is dropped and the token waits within the threshold. When the finger
    // turns back, the swap above makes the next step measure from the other end, and the token
    // moves again.
    if (next.empty()) return;
    auto nearestPoint = [&n](const Ref<PointPath>& ref) {
      float best = std::numeric_limits<float>::infinity();
      for (int i = 0; i < ref->PointCount(); ++i) best = std::min(best, glm::length(ref->GetPoint(i, 1) - n));
      return best;
    };
    // Nearest path first; the stable sort keeps the order of paths_ for equal distances.
    std::stable_sort(next.begin(), next.end(), [&](const Ref<PointPath>& x, const Ref<PointPath>& y) {
      return nearestPoint(x) < nearestPoint(y);
    });
    currentPath_ = next.front();
    const PointPath& path = *currentPath_;
    int nearest = 0, farthest = 0;
    for (int i = 1; i < path.PointCount(); ++i) {
      const float d = glm::length(path.GetPoint(i, 1) - n);
      if (d < glm::length(path.GetPoint(nearest, 1) - n)) nearest = i;
      if (d > glm::length(path.GetPoint(farthest, 1) - n)) farthest = i;
    }
    // From the corner the near point is the new start and the far one the new end. The place set
    // below still lies on the old path; the next step projects onto the new one.
    startObjectPosition_ = path.GetPoint(nearest, 1);
    endObjectPosition_ = path.GetPoint(farthest, 1);
  }
  newPosition_ = n;
  processNewPosition_ = true;
}

void LeverDraggableSprite::FixedUpdate() {
  if (!processNewPosition_) return;
  processNewPosition_ = false;
  // The distance is the one from the last placement, so the step that crosses the middle is still
  // made. On a path of length 10 with a held end, a token 6 away may be placed 4 away, and after
  // that it stays.
  if (IsTargetOccupied() && lastDistanceFromEndPoint_ < totalPathLength_ / 2) return;
  transform().SetPosition(newPosition_);
  lastDistanceFromEndPoint_ = glm::length(newPosition_ - endObjectPosition_);
}

// ---- automatic moves ----

void LeverDraggableSprite::AbortScrubToEndPoint() {
  log::Info("Aborting Autopilot.");
  ScrubToStartPoint();
}

void LeverDraggableSprite::ScrubToEndpoint() {
  // Locked before the occupied test, so that the board stays locked while an abort passes control
  // to the rewind.
  if (LeverPuzzleManager* board = leverPuzzleManager.get()) board->DisableTokenInteraction = true;
  if (IsTargetOccupied()) return AbortScrubToEndPoint();
  StopStayAway();
  log::Info("Autopilot Movement");
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  const glm::vec3 end = endObjectPosition_;
  // A Ref rather than a bare pointer, so the callback does nothing if the token no longer exists
  // when the move ends.
  Ref<LeverDraggableSprite> self(this);
  move_ = tween::Move(object(), end, board ? board->LerpSpeedToPoint : 6.f)
              .SetSpeedBased()
              .OnComplete(this, [self, end] {
                if (self) self->ClearTokenVariables(end);
              });
}

void LeverDraggableSprite::ScrubToStartPoint() {
  // An earlier rewind may still be in its pause; left running, it would start a second move.
  rewind_.Stop();
  rewind_ = StartRoutine(ScrubFix());
}

Routine LeverDraggableSprite::ScrubFix() {
  if (LeverPuzzleManager* board = leverPuzzleManager.get()) board->DisableTokenInteraction = true;
  log::Info("Rewinding Movement");
  const bool startHeld = static_cast<bool>(OccupiedBy(startObjectPosition_));
  const bool endHeld = IsTargetOccupied();
  log::Info("Start is occupied {} and end is occupied {}", startHeld, endHeld);
  if (startHeld) {
    // With both ends held the two moves would hand over to each other for ever.
    if (endHeld) {
      SettleBetweenHeldEnds();
      co_return;
    }
    log::Info("Aborting Rewind.");
    // The end was found free just above, so ScrubToEndpoint does not send the token back here.
    ScrubToEndpoint();
    co_return;
  }
  StopStayAway();
  // The lock taken at the top holds through the pause, so no drag step can change the start point
  // meanwhile.
  co_await Seconds(kRewindPause);
  const LeverPuzzleManager* board = leverPuzzleManager.get();
  const glm::vec3 start = startObjectPosition_;
  Ref<LeverDraggableSprite> self(this);
  move_ = tween::Move(object(), start, board ? board->LerpSpeedToPoint : 6.f)
              .SetSpeedBased()
              .OnComplete(this, [self, start] {
                if (!self) return;
                log::Info("Rewind Completed.");
                self->ClearTokenVariables(start);
              });
}

void LeverDraggableSprite::SettleBetweenHeldEnds() {
  log::Info("Both ends are occupied: staying put");
  StopStayAway();
  // Copied first and put back last, because ClearTokenVariables resets both currentPath_ and
  // restingPath_.
  Ref<PointPath> path = currentPath_;
  ClearTokenVariables(Position());
  restingPath_ = path;
}

void LeverDraggableSprite::ClearTokenVariables(glm::vec3 point) {
  currentPath_.Reset();
  if (LeverPuzzleManager* board = leverPuzzleManager.get()) board->DisableTokenInteraction = false;
  transform().SetPosition(point);
  pickedPath_.Reset();
  restingPath_.Reset();
  // Drops a drag step still waiting for physics; otherwise FixedUpdate would pull the token off
  // the point it has just been set on.
  processNewPosition_ = false;
  if (Selectable* s = selectable_.get()) s->Deselect();
}

// ---- staying away ----

void LeverDraggableSprite::PlayStayAway() {
  if (!stayAwaySound.empty()) {
    if (stayAwayInstance_) stayAwayInstance_.Stop();
    stayAwayInstance_ = Sound::Get().StartEvent(stayAwaySound);
  }
  if (TweenAnimation* effect = _stayAwayEffect.get()) effect->Restart();
}

void LeverDraggableSprite::StayAwayFrom(Ref<LeverDraggableSprite> other) {
  TweenAnimation* effect = _stayAwayEffect.get();
  // Called on each finger update while the token is pressed toward a held end, so a running effect
  // is left alone instead of starting over each time.
  if (isStayAwayEffectNull_ || !other || !effect || effect->IsPlaying()) return;
  if (!stayAwaySound.empty()) stayAwayInstance_ = Sound::Get().StartEvent(stayAwaySound);
  other->RemoteStayAwayFX();
  // Remembered so that StopStayAway can end the shake on both tokens.
  otherTokenEffected_ = other;
  effect->Restart();
}

void LeverDraggableSprite::RemoteStayAwayFX() {
  TweenAnimation* effect = _stayAwayEffect.get();
  if (!effect || effect->IsPlaying()) return;
  PlayStayAway();
}

void LeverDraggableSprite::StopStayAway() {
  TweenAnimation* effect = _stayAwayEffect.get();
  if (!effect || stopping_) return;
  // Comes before the playing test, so a sound that outlasts its effect is stopped too.
  if (!stayAwaySound.empty() && stayAwayInstance_) stayAwayInstance_.Stop();
  if (!effect->IsPlaying()) return;
  stopping_ = true;
  if (Ref<LeverDraggableSprite> other = otherTokenEffected_) {
    // Cleared before the call, and stopping_ is already set: if the other token names this one as
    // its partner, the call back returns at once.
    otherTokenEffected_.Reset();
    if (other) other->StopStayAway();
  }
  log::Info("Pausing Stay Away Effect");
  effect->Pause();
  Object* moved = effect->target ? effect->target.get() : &effect->object();
  // Pausing leaves the shaken object wherever it was in mid-shake, so it is put back to its
  // parent's origin, which must therefore be its resting place.
  if (moved) moved->transform().SetLocalPosition(glm::vec3(0));
  stopping_ = false;
}

KAVEL_COMPONENT(LeverDraggableSprite) {
  FIELD(closePointThreshold);
  FIELD(_stayAwayEffect);
  FIELD(stayAwaySound);
  FIELD(_myCamera);
  FIELD(leverPuzzleManager);
  FIELD(leverPaths);
  FIELD(myTeam);
  OPERATION(PullInPaths);
  OPERATION(OnSelected);
  OPERATION(OnDeselected);
  OPERATION(OnFingerUpdated);
  OPERATION(AttemptMoveToClosestPoint);
  OPERATION(AbortScrubToEndPoint);
  OPERATION(ScrubToEndpoint);
  OPERATION(ScrubToStartPoint);
  OPERATION(RemoteStayAwayFX);
  OPERATION(StopStayAway);
}

}  // namespace kavel
