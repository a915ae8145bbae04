/*
 * Feeds outside values into particle effects and ties objects to particles. The orientation and
 * attaching components take their references in OnEnable, work from them every frame and let go in
 * OnDisable. The rate and rain ones act just when called and ignore an empty reference.
 */
#include "behaviours/particles/particle_controllers.h"

#include <algorithm>

#include "engine/platform/device.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
/// A gravity reading shorter than this (in g, across the screen) has no direction worth following.
constexpr float kShortestTilt = 0.00001f;
}  // namespace

// ---- OrientationParticleController ----

void OrientationParticleController::OnEnable() {
  forceField = object().GetComponent<ParticleForceField>();
  if (!platform::HasGyroscope()) {
    log::Warning("Gyroscope no available!");
    return;
  }
  platform::EnableGyroscope(true);
  gyro_ = true;
}

void OrientationParticleController::OnDisable() {
  // `gyro_` records that this component switched the gyroscope on, so it is switched off just in
  // that case.
  if (gyro_) platform::EnableGyroscope(false);
  gyro_ = false;
}

void OrientationParticleController::Update() {
  if (!gyro_) return;
  glm::vec2 down(platform::GyroGravity());
  float length = glm::length(down);
  // A phone lying nearly flat leaves almost nothing across the screen, and the direction becomes
  // zero instead of a division by about 0. A reading of (0.3, 0.4) has length 0.5 and gives (0.6,
  // 0.8).
  down = length <= kShortestTilt ? glm::vec2(0) : down / length;
  if (ParticleForceField* field = forceField.get()) {
    field->direction.x = down.x;
    field->direction.y = down.y;
  }
}

// ---- ParticleSystemRateController ----

void ParticleSystemRateController::SetPercentageRate(float percent) {
  if (!ps) return;
  // Rates of 2 and 10 at 25 % give 2 + 0.25 * 8 = 4.
  ps->rateOverTime = minRate + std::clamp(percent / 100.f, 0.f, 1.f) * (maxRate - minRate);
}

// ---- RainController ----

void RainController::SetIntensity(float intensity) {
  if (RainEffect* r = rain.get()) r->SetIntensity(intensity);
}

// ---- AttachGameObjectsToParticles ----

void AttachGameObjectsToParticles::OnEnable() {
  m_ParticleSystem = object().GetComponent<ParticleSystem>();
  if (m_ParticleSystem) maxParticles = std::max(maxParticles, m_ParticleSystem->maxParticles);
  // A negative size would turn into a huge size_t, so it is cut to 0.
  m_Particles.assign(static_cast<size_t>(std::max(maxParticles, 0)), Particle{});
  stored_ = m_Prefab.LoadNow();
}

void AttachGameObjectsToParticles::OnDisable() {
  for (Ref<Object>& ref : m_Instances)
    if (Object* o = ref.get()) Object::Destroy(o);
  m_Instances.clear();
}

void AttachGameObjectsToParticles::LateUpdate() {
  ParticleSystem* ps = m_ParticleSystem.get();
  if (!ps) return;
  int n = ps->GetParticles(m_Particles);
  // Copies destroyed from outside are made again.
  std::erase_if(m_Instances, [](const Ref<Object>& r) { return !r; });
  // With 3 live particles and 1 copy, two more are made. Without a loaded template none are, so
  // the loop below counts over copies, not particles.
  while (static_cast<int>(m_Instances.size()) < n && stored_ && stored_->Root())
    m_Instances.emplace_back(Object::Copy(*stored_->Root(), &ps->object()));
  // In any other space the positions are used as local ones, relative to the system's object,
  // which is the copies' parent.
  bool world = ps->simulationSpace == ParticleSpace::World;
  // A copy follows an index in the buffer, not a particular particle. Spare copies are kept
  // switched off for later use.
  for (int i = 0; i < static_cast<int>(m_Instances.size()); ++i) {
    Object* o = m_Instances[i].get();
    if (i < n) {
      if (world) {
        o->transform().SetPosition(m_Particles[i].position);
      } else {
        o->transform().SetLocalPosition(m_Particles[i].position);
      }
      o->SetActive(true);
    } else {
      o->SetActive(false);
    }
  }
}

KAVEL_COMPONENT(OrientationParticleController) { FIELD(forceField); }

KAVEL_COMPONENT(ParticleSystemRateController) {
  FIELD(ps);
  FIELD(minRate);
  FIELD(maxRate);
  OPERATION(SetPercentageRate);
}

KAVEL_COMPONENT(RainController) {
  FIELD(rain);
  OPERATION(SetIntensity);
}

KAVEL_COMPONENT(AttachGameObjectsToParticles) {
  FIELD(m_Prefab);
  FIELD(maxParticles);
}

}  // namespace kavel
