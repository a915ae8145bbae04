#include "puzzles/swipe/touch_settings.h"

#include <algorithm>
#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/app_static.h"

namespace kavel {
namespace {
// The overrides that are on and changed a threshold, in the order they went on.
AppStatic<std::vector<Ref<OverrideTapThreshold>>> g_overrides;
}  // namespace

void OverrideTapThreshold::OnEnable() {
  if (!touchInstance) touchInstance = TouchInput::Main();
  TouchInput* instance = touchInstance.get();
  if (!instance) return;
  if (!hasPreviousTapThreshold) {
    previousTapThreshold = instance->tapThreshold;
    hasPreviousTapThreshold = true;
  }
  instance->tapThreshold = tapThreshold;
  std::erase_if(*g_overrides, [this](const Ref<OverrideTapThreshold>& o) { return !o || o.get() == this; });
  g_overrides->push_back(this);
}

void OverrideTapThreshold::OnDisable() {
  auto& on = *g_overrides;
  std::erase_if(on, [](const Ref<OverrideTapThreshold>& o) { return !o; });
  auto self = std::find_if(on.begin(), on.end(), [this](const auto& o) { return o.get() == this; });
  if (self == on.end()) return;
  const size_t at = static_cast<size_t>(self - on.begin());
  on.erase(self);
  TouchInput* instance = touchInstance.get();
  if (!instance || !hasPreviousTapThreshold) return;
  hasPreviousTapThreshold = false;
  // An override that went on later on the same instance still rules. What this one saved is what was
  // there before it, so the later one takes it over and gives it back in its turn: otherwise it would
  // give back this one's threshold, which nobody wants any more.
  for (size_t i = at; i < on.size(); ++i) {
    OverrideTapThreshold* later = on[i].get();
    if (later->touchInstance.get() != instance) continue;
    later->previousTapThreshold = previousTapThreshold;
    return;
  }
  instance->tapThreshold = previousTapThreshold;
}

SelectByFinger* PreventDeselectByFinger::Selector() {
  if (SelectByFinger* s = selectByFinger.get()) return s;
  return App::Current().FindObjectOfType<SelectByFinger>(true);
}

void PreventDeselectByFinger::OnEnable() {
  SelectByFinger* s = Selector();
  if (!s) return;
  s->deselectWithFingers = false;
  s->maxSelect = 1;
  s->limit = SelectLimit::DeselectFirst;
}

void PreventDeselectByFinger::OnDisable() {
  if (SelectByFinger* s = Selector()) s->deselectWithFingers = true;
}

KAVEL_COMPONENT(OverrideTapThreshold) {
  FIELD(tapThreshold);
  FIELD(touchInstance);
  FIELD(previousTapThreshold);
  FIELD(hasPreviousTapThreshold);
}

KAVEL_COMPONENT(PreventDeselectByFinger) { FIELD(selectByFinger); }

}  // namespace kavel
