#pragma once
// Three-dimensional transforms (pages turn about the vertical axis); y is up. The world matrix is cached
// and recomputed lazily: a dirty transform always has dirty descendants, so marking stops early.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kavel {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
  }
  void SetLocalPosition(const glm::vec2& p) { SetLocalPosition(glm::vec3(p, localPosition_.z)); }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = q;
    MarkDirty();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
  }
  /// Euler angles in degrees, applied z, then x, then y.
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const { return glm::vec3(localToWorld()[3]); }
  void SetPosition(const glm::vec3& world);
  void SetPosition(const glm::vec2& world) { SetPosition(glm::vec3(world, position().z)); }
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// The world scale, ignoring any shear from rotated, non-uniformly scaled parents.
  glm::vec3 lossyScale() const;

  /// Rotates by an angle in degrees about the local z axis (the 2D turn).
  void RotateZ(float degrees);
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

  const glm::mat4& localToWorld() const {
    if (dirty_) Recompute();
    return world_;
  }
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1));
  }
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

  /// Bumped whenever the world matrix is recomputed; renderers compare it to skip work.
  unsigned version() const { return version_; }
  Object& owner() const { return owner_; }
  void MarkDirty();

 private:
  void Recompute() const;

  Object& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable glm::mat4 world_{1.f};
  mutable bool dirty_ = true;
  mutable unsigned version_ = 0;
};

}  // namespace kavel
