// The "rain" workload: the rain scene's downpour without a window: 700 drops a second falling and hitting
// the ground (a ray each per frame), their splashes, and 200 water drops pooled in the hollow under
// physics. A round is one 60th-of-a-second frame, in milliseconds.
#include <chrono>
#include <memory>

#include "engine/particles/particle_system.h"
#include "engine/particles/rain.h"
#include "engine/particles/water.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "kavel-dev/command.h"

namespace kavel::dev {
namespace {

std::unique_ptr<App> g_app;

[[maybe_unused]] const bool kRain = AddWorkload("rain", [] {
  g_app = std::make_unique<App>();
  Object* ground = Object::Create("Ground");
  ground->AddComponent<PolygonCollider2D>()->points = {{-12, -6},      {-12, -2.6f}, {-3.7f, -2.6f},
                                                       {-2.2f, -3.5f}, {0, -4.3f},   {2.2f, -3.5f},
                                                       {3.7f, -2.6f},  {12, -2.6f},  {12, -6}};
  Object* rainAt = Object::Create("Rain");
  rainAt->SetActive(false);
  rainAt->transform().SetPosition(glm::vec3(0, 5.6f, 0));
  auto* rain = rainAt->AddComponent<ParticleSystem>();
  rain->shape = ParticleShape::Box;
  rain->boxSize = {22, 0.2f, 0};
  rain->shapeRotation = 187;
  rain->simulationSpace = ParticleSpace::World;
  rain->startLifetime = 1.6f;
  rain->maxParticles = 3000;
  rain->renderMode = ParticleRenderMode::Stretched;
  rain->collision = true;
  rain->collidesWith = LayerMask{LayerMask::Of(layer::kDefault).bits | LayerMask::Of(layer::kWater).bits};
  auto* weather = rainAt->AddComponent<RainEffect>();
  weather->maxRate = 700;
  weather->intensity = 1;
  Object* splashAt = Object::Create("Splash");
  auto* splash = splashAt->AddComponent<ParticleSystem>();
  splash->playOnAwake = false;
  splash->rateOverTime = 0;
  splash->shape = ParticleShape::Circle;
  splash->arc = 180;
  splash->startLifetime = 0.3f;
  splash->gravityModifier = 0.8f;
  splash->simulationSpace = ParticleSpace::World;
  splash->maxParticles = 2000;
  rain->collided.AddListener(splash, &ParticleSystem::EmitAtPosition);
  rainAt->SetActive(true);
  for (float x : {-2.6f, 2.6f}) {
    Object* spout = Object::Create("Runoff");
    spout->transform().SetPosition(glm::vec3(x, -2.6f, 0));
    auto* water = spout->AddComponent<WaterEffect2D>();
    water->rate = 40;
    water->maxParticles = 100;
    water->width = 0.8f;
    water->agitation = 25;
  }
  // Ten seconds in: the rain at its steady count, the hollow full.
  for (int i = 0; i < 600; ++i) g_app->Frame(1.0 / 60);
  return Workload([] {
    auto a = std::chrono::steady_clock::now();
    g_app->Frame(1.0 / 60);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  });
});

}  // namespace
}  // namespace kavel::dev
