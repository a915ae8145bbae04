/*
 * Checks when a trigger component writes its value to the global sound parameter: on becoming
 * enabled, unless that is switched off, or on a direct call.
 */
#include "engine/sound/global_parameter_trigger.h"

#include <gtest/gtest.h>

#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/sound/sound.h"

namespace kavel {
namespace {

TEST(GlobalParameterTriggerTest, AppliesItsValueOnEnablingUnlessToldNotToAndWhenAsked) {
  App app;
  Object* o = Object::Create("Animal Sound");
  // Inactive before the component is added, so enabling waits until the parameter and value are
  // set.
  o->SetActive(false);
  auto* t = o->AddComponent<GlobalParameterTrigger>();
  t->parameter = "Animal";
  t->value = 5;
  EXPECT_EQ(Sound::Get().GlobalParameter("Animal"), 0.f) << "an inactive object applies nothing";
  o->SetActive(true);
  EXPECT_EQ(Sound::Get().GlobalParameter("Animal"), 5.f);

  t->triggerOnEnable = false;
  t->SetEnabled(false);
  t->value = 2;
  t->SetEnabled(true);
  EXPECT_EQ(Sound::Get().GlobalParameter("Animal"), 5.f);
  t->TriggerParameters();
  EXPECT_EQ(Sound::Get().GlobalParameter("Animal"), 2.f);
}

}  // namespace
}  // namespace kavel
