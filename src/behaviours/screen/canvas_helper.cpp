/*
 * Fits a canvas's safe area child to the usable part of the screen and tells listeners when the
 * screen changes. The helpers share one record of the last seen orientation, size and safe area.
 * Awake adds a helper to the shared list and fits its own child; after that only the front helper
 * compares the screen with the record in Update, and it refits them all or runs the shared event.
 */
#include "behaviours/screen/canvas_helper.h"

#include <algorithm>

#include "engine/platform/events.h"
#include "engine/scene/app_static.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {

struct Shared {
  std::vector<Ref<CanvasHelper>> helpers;
  EventList<> changed;
  bool screenChangeVarsInitialized = false;
  platform::ScreenOrientation lastOrientation = platform::ScreenOrientation::Unknown;
  glm::vec2 lastResolution{0};
  glm::vec4 lastSafeArea{0};
};
AppStatic<Shared> g_shared;

void RecordScreenOnce() {
  Shared& s = *g_shared;
  // A helper waking after a screen change but before the next check would otherwise overwrite the
  // record and hide the change from listeners.
  if (s.screenChangeVarsInitialized) return;
  s.screenChangeVarsInitialized = true;
  s.lastOrientation = platform::CurrentOrientation();
  s.lastResolution = glm::vec2(platform::ScreenSize());
  s.lastSafeArea = platform::SafeArea();
}

}  // namespace

const std::vector<Ref<CanvasHelper>>& CanvasHelper::Helpers() { return g_shared->helpers; }
EventList<>& CanvasHelper::OnResolutionOrOrientationChanged() { return g_shared->changed; }
glm::vec2 CanvasHelper::LastResolution() { return g_shared->lastResolution; }

void CanvasHelper::Awake() {
  std::vector<Ref<CanvasHelper>>& helpers = g_shared->helpers;
  if (std::find(helpers.begin(), helpers.end(), Ref<CanvasHelper>(this)) == helpers.end())
    helpers.push_back(this);
  canvas = GetComponent<ui::Canvas>();
  rectTransform = GetComponent<ui::RectTransform>();
  safeAreaTransform = Ref<ui::RectTransform>();
  for (Object* child : object().Children()) {
    if (child->Name() == "SafeArea") {
      safeAreaTransform = child->GetComponent<ui::RectTransform>();
      break;
    }
  }
  RecordScreenOnce();
  ApplySafeArea();
}

void CanvasHelper::ApplySafeArea() {
  ui::RectTransform* safe = safeAreaTransform.get();
  if (!safe) return;
  // An overlay canvas covers the screen: its pixel size is the screen's.
  glm::vec2 pixels(platform::ScreenSize());
  // Avoids dividing by zero; the anchors keep their earlier values.
  if (pixels.x <= 0 || pixels.y <= 0) return;
  glm::vec4 area = platform::SafeArea();
  // Anchors are fractions of the screen: at 1000 by 2000 pixels, an area at (0, 100) sized 1000 by
  // 1800 gives anchors (0, 0.05) and (1, 0.95).
  safe->anchorMin = glm::vec2(area.x, area.y) / pixels;
  safe->anchorMax = glm::vec2(area.x + area.z, area.y + area.w) / pixels;
}

void CanvasHelper::Update() {
  Shared& s = *g_shared;
  // Dead helpers leave the list when destroyed; the first live one checks for everybody.
  if (s.helpers.empty() || s.helpers.front().get() != this) return;
  if (platform::IsMobilePlatform() && platform::CurrentOrientation() != s.lastOrientation) {
    s.lastOrientation = platform::CurrentOrientation();
    // Recording the size here keeps the last check below from running the event again for a size
    // that changed with the turn. It comes before the call, so listeners reading LastResolution
    // get the new size.
    s.lastResolution = glm::vec2(platform::ScreenSize());
    s.changed.Invoke();
  }
  if (platform::SafeArea() != s.lastSafeArea) {
    s.lastSafeArea = platform::SafeArea();
    std::vector<Ref<CanvasHelper>> all = s.helpers;
    for (const Ref<CanvasHelper>& h : all)
      if (CanvasHelper* helper = h.get()) helper->ApplySafeArea();
  }
  if (glm::vec2(platform::ScreenSize()) != s.lastResolution) {
    s.lastResolution = glm::vec2(platform::ScreenSize());
    s.changed.Invoke();
  }
}

// When the front helper leaves the list, the next one takes over the checks.
void CanvasHelper::OnDestroy() {
  std::vector<Ref<CanvasHelper>>& helpers = g_shared->helpers;
  Ref<CanvasHelper> me(this);
  helpers.erase(std::remove(helpers.begin(), helpers.end(), me), helpers.end());
  // Helpers whose objects went without telling (a closed App) are dropped too.
  helpers.erase(std::remove_if(helpers.begin(), helpers.end(), [](const Ref<CanvasHelper>& h) { return !h; }),
                helpers.end());
}

KAVEL_COMPONENT(CanvasHelper) { OPERATION(ApplySafeArea); }

}  // namespace kavel
