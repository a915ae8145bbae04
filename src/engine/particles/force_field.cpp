/*
 * Enabled fields stand in one shared list, and the pull at a point is the sum over that list, so
 * overlapping fields add up.
 */
#include "engine/particles/force_field.h"

#include <algorithm>
#include <vector>

#include "engine/scene/app_static.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
AppStatic<std::vector<ParticleForceField*>> g_fields;
}  // namespace

void ParticleForceField::OnEnable() { g_fields->push_back(this); }

// The list holds plain pointers, so a field must leave it here before it is destroyed, or
// ForceFieldsAt would follow a dangling one.
void ParticleForceField::OnDisable() { std::erase(*g_fields, this); }

glm::vec3 ParticleForceField::PullAt(const glm::vec3& worldPoint) const {
  if (range > 0 && glm::distance(transform().position(), worldPoint) > range) return glm::vec3(0);
  return direction * strength;
}

glm::vec3 particles::ForceFieldsAt(const glm::vec3& worldPoint) {
  glm::vec3 sum(0);
  for (const ParticleForceField* f : *g_fields) sum += f->PullAt(worldPoint);
  return sum;
}

KAVEL_COMPONENT(ParticleForceField) {
  FIELD(direction);
  FIELD(strength);
  FIELD(range);
}

}  // namespace kavel
