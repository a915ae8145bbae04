#include "minigames/serpents/snake_keys.h"

#include <string>
#include <vector>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"

namespace kavel::serpents {
namespace {

struct KeysOfFrame {
  uint64_t frame = 0;
  std::vector<std::string> down;
};
AppStatic<KeysOfFrame> g_keys;

/// Copies the key-downs out of the queue before it is emptied at the end of the input phase.
class SnakeKeys final : public System {
  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Run(Phase) override {
    KeysOfFrame& keys = *g_keys;
    keys.frame = app().clock().frameCount;
    keys.down.clear();
    for (const platform::KeyEvent& key : platform::Events().keys)
      if (key.down) keys.down.push_back(key.key);
  }
};
KAVEL_SYSTEM(SnakeKeys, 900);

}  // namespace

bool KeyWentDown(std::string_view key) {
  const KeysOfFrame& keys = *g_keys;
  if (!App::Exists() || keys.frame != App::Current().clock().frameCount) return false;
  for (const std::string& k : keys.down)
    if (k == key) return true;
  return false;
}

}  // namespace kavel::serpents
