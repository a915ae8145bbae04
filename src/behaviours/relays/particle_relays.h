#pragma once
// Relays from particle happenings to event lists and to the drops of two-dimensional water.
#include "engine/particles/particle_system.h"
#include "engine/physics/contacts.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

/// Runs `onStoppedCallback` when the particle system on its object has stopped, if it is enabled then.
/// The system tells it only when its stop action is Callback.
class ParticleSystemStoppedCallback : public Component, public ParticleStoppedListener {
 public:
  EventList<> onStoppedCallback;

  void OnParticleSystemStopped() override;
};

/// Switches off each drop of two-dimensional water that collides with it, while it is enabled.
class WaterCatcher : public Component, public ContactListener2D {
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

/// Switches off each drop of two-dimensional water that collides with it, enabled or not; anything else
/// that collides is left alone.
class DeleteParticles : public Component, public ContactListener2D {
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace kavel
