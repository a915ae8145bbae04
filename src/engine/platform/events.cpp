#include "engine/platform/events.h"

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
