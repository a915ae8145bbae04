#include "engine/platform/events.h"

#include "engine/scene/app.h"
#include "engine/scene/app_static.h"

namespace kavel::platform {
namespace {
AppStatic<EventQueue> g_events;
AppStatic<glm::ivec2> g_screen(glm::ivec2(1280, 720));
}  // namespace

EventQueue& Events() { return *g_events; }
glm::ivec2 ScreenSize() { return *g_screen; }
void SetScreenSize(glm::ivec2 size) { *g_screen = size; }

}  // namespace kavel::platform

namespace kavel::platform {
namespace {
/// Empties the queue once everyone has read it: it runs last in the input phase.
class EventQueueReset final : public System {
  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Run(Phase) override { Events().Clear(); }
};
KAVEL_SYSTEM(EventQueueReset, 1000);
}  // namespace
}  // namespace kavel::platform
