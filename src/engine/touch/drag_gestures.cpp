/*
 * Moves an object with the one finger that holds it. FingerDragBase listens to the touch events
 * and keeps the index of the holding finger; Down takes it, Moved asks the subclass's Follow for a
 * position and applies it, and Up or Release ends the hold. The subclasses differ only in Grabbed,
 * which sets the offset for the coming drag, and Follow, which turns the finger into a position.
 */
#include "engine/touch/drag_gestures.h"

#include <limits>

#include "engine/scene/object.h"
#include "engine/touch/gesture_finger.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"

namespace kavel {

// ---- FingerDragBase ----

void FingerDragBase::OnEnable() {
  finger_.reset();
  TouchInput::OnFingerDown().AddListener(this, &FingerDragBase::Down);
  TouchInput::OnFingerUpdate().AddListener(this, &FingerDragBase::Moved);
  TouchInput::OnFingerUp().AddListener(this, &FingerDragBase::Up);
}

void FingerDragBase::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  // Disabling in the middle of a drag ends it like any release, so onDragEnd is still told.
  Release();
}

void FingerDragBase::Release() {
  if (!finger_) return;
  // Cleared before the event, so a listener that calls Release again finds nothing held and
  // onDragEnd is not told twice.
  finger_.reset();
  if (last_) onDragEnd(*last_);
}

void FingerDragBase::Down(const Finger& f) {
  if (finger_ || !gesture::Takes(f, object(), requireHit, ignoreStartedOverGui)) return;
  finger_ = f.index;
  last_ = f;
  // The offset has to be measured before onDragStart, whose listeners may move the object.
  Grabbed(f);
  onDragStart(f);
}

void FingerDragBase::Moved(const Finger& f) {
  if (!finger_ || *finger_ != f.index) return;
  last_ = f;
  glm::vec3 to(0);
  // When Follow declines, the object stays but the finger keeps its hold, and a later update may
  // move it again.
  if (!Follow(f, to)) return;
  glm::vec3 from = transform().position();
  float moved = glm::distance(from, to);
  if (moved <= 0) return;
  transform().SetPosition(to);
  onDistanceTravelled(moved);
  Ref<FingerDragBase> alive(this);
  if (alive) onDrag(f);
}

void FingerDragBase::Up(const Finger& f) {
  if (!finger_ || *finger_ != f.index) return;
  Moved(f);  // where it was let go
  // A listener called during that last move may have released the object. The end was then told by
  // Release and must not be told again.
  if (!finger_) return;
  finger_.reset();
  last_ = f;
  onDragEnd(f);
}

KAVEL_COMPONENT(FingerDragBase) {
  FIELD(requireHit);
  FIELD(ignoreStartedOverGui);
  FIELD(onDragStart);
  FIELD(onDrag);
  FIELD(onDragEnd);
  FIELD(onDistanceTravelled);
  OPERATION(Release);
}

// ---- DragTranslate ----

void DragTranslate::Grabbed(const Finger& f) {
  glm::vec3 at = transform().position();
  // The finger is projected at the object's own z, the same plane Follow uses. Object at x 5 and
  // finger at x 3 give an offset of 2, so a finger moved to 7 puts the object at 9.
  offset_ = keepOffset ? at - f.GetWorldPosition(at.z) : glm::vec3(0);
}

bool DragTranslate::Follow(const Finger& f, glm::vec3& position) {
  glm::vec3 at = transform().position();
  glm::vec3 to = f.GetWorldPosition(at.z) + offset_;
  position = glm::vec3(horizontal ? to.x : at.x, vertical ? to.y : at.y, at.z);
  return true;
}

KAVEL_COMPONENT(DragTranslate) {
  BASE(FingerDragBase);
  FIELD(horizontal);
  FIELD(vertical);
  FIELD(keepOffset);
}

// ---- DragAlongPath ----

std::vector<PointPath*> DragAlongPath::Paths() const {
  std::vector<PointPath*> out;
  for (const Ref<PointPath>& r : paths)
    if (PointPath* p = r.get(); p && p->object().ActiveInHierarchy()) out.push_back(p);
  // The parent stands in only for an empty list. A list whose paths are all inactive gives no path
  // at all.
  if (paths.empty())
    if (Object* parent = object().Parent())
      if (PointPath* p = parent->GetComponent<PointPath>()) out.push_back(p);
  return out;
}

bool DragAlongPath::MoveToClosest(glm::vec3 world) {
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 found(0);
  PointPath* on = nullptr;
  for (PointPath* p : Paths()) {
    glm::vec3 c;
    if (!p->TryGetClosest(world, c)) continue;
    // Squared distances order the paths just as true ones would, without the square root.
    float d = glm::dot(c - world, c - world);
    if (d < best) {
      best = d;
      found = c;
      on = p;
    }
  }
  if (!on) return false;
  current_ = on;
  transform().SetPosition(found);
  return true;
}

bool DragAlongPath::Closest(const Finger& f, glm::vec3& at) {
  float best = std::numeric_limits<float>::infinity();
  PointPath* on = nullptr;
  const float z = transform().position().z;
  glm::vec3 aim = f.GetWorldPosition(z) + offset_;
  ScreenRay ray = screen::RayThrough(f.screenPosition);
  for (PointPath* p : Paths()) {
    glm::vec3 c;
    int a = 0, b = 0;
    float d = 0;
    if (mode == PathDragMode::ClosestPoint) {
      if (!p->TryGetClosestToRay(ray.origin, ray.direction, c, a, b)) continue;
      glm::vec3 w = c - ray.origin;
      glm::vec3 dir = glm::normalize(ray.direction);
      // What is left of w once its part along the ray is removed is the offset from the ray, which
      // is why dir must have length 1. With dir (0, 0, 1) and w (3, 4, 10), off is (3, 4, 0) and d
      // is 25.
      glm::vec3 off = w - dir * glm::dot(w, dir);
      d = glm::dot(off, off);
    } else {
      if (!p->TryGetClosest(aim, c)) continue;
      d = glm::dot(c - aim, c - aim);
    }
    if (d < best) {  // strictly: of two paths equally near, the first listed wins
      best = d;
      at = c;
      on = p;
    }
  }
  if (!on) return false;
  current_ = on;
  return true;
}

void DragAlongPath::Grabbed(const Finger& f) {
  glm::vec3 at = transform().position();
  offset_ = mode == PathDragMode::KeepGrabOffset ? at - f.GetWorldPosition(at.z) : glm::vec3(0);
}

bool DragAlongPath::Follow(const Finger& f, glm::vec3& position) { return Closest(f, position); }

KAVEL_COMPONENT(DragAlongPath) {
  BASE(FingerDragBase);
  FIELD(paths);
  FIELD(mode);
}

}  // namespace kavel
