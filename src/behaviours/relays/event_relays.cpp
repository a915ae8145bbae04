#include "behaviours/relays/event_relays.h"

#include "engine/scene/log.h"

namespace kavel {

void MessageReceiver::OnMessage() { onRecieved(); }

void AnimationCallbackHandler::HandleAnimation(std::string key) {
  log::Info("Calling animation callback {}", key);
  auto it = callbacks.find(key);
  if (it == callbacks.end()) {
    log::Warning("No animation callback found for {}", key);
    return;
  }
  // The list copies its calls before running them, so a call may change the table or destroy this.
  it->second();
}

KAVEL_COMPONENT(MessageReceiver) {
  FIELD(onRecieved);
  OPERATION(OnMessage);
}

KAVEL_COMPONENT(AnimationCallbackHandler) {
  FIELD(callbacks);
  OPERATION(HandleAnimation);
}

}  // namespace kavel
