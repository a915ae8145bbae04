/*
 * Keeps local position, rotation and scale, and derives world values through the owner's parents.
 * World setters convert their argument into the parent's space and go through the local setters,
 * which mark the transform dirty. The matrix is rebuilt when localToWorld next finds it dirty,
 * while rotation and lossyScale walk up the parents on each call.
 */
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/scene/object.h"

namespace kavel {
namespace {
glm::quat FromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  // z first, then x, then y.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
glm::vec3 ToEuler(const glm::quat& q) {
  glm::mat4 m = glm::mat4_cast(q);
  float x, y, z;
  // The Y-X-Z extraction order matches the product in FromEuler; another order would give angles
  // that do not convert back to the same rotation.
  glm::extractEulerAngleYXZ(m, y, x, z);
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  // Brings negative angles into the positive range: -90 becomes 270.
  for (int i = 0; i < 3; ++i)
    if (d[i] < 0) d[i] += 360.f;
  return d;
}
}  // namespace

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

void Transform::MarkTreeDirty() {
  dirty_ = true;
  for (Object* child : owner_.Children()) child->transform().MarkDirty();
}

void Transform::Recompute() const {
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.f), localScale_);
  Object* parent = owner_.Parent();
  // The parent's localToWorld refreshes the parent first if it is dirty, so a clean transform does
  // not end up below a dirty one.
  world_ = parent ? parent->transform().localToWorld() * local : local;
  dirty_ = false;
  ++version_;
}

void Transform::SetPosition(const glm::vec3& world) {
  Object* parent = owner_.Parent();
  SetLocalPosition(parent ? parent->transform().InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  Object* parent = owner_.Parent();
  return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  Object* parent = owner_.Parent();
  // Removes the parent's turn: under a parent at 30 degrees about z, a world angle of 90 is stored
  // as 60.
  SetLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const {
  Object* parent = owner_.Parent();
  return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::RotateZ(float degrees) {
  // Multiplying on the right turns about the local z axis; on the left it would be the parent's.
  SetLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

}  // namespace kavel
