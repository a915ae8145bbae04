#include "engine/scene/thing.h"

#include <fmt/format.h>

namespace kavel {
namespace detail {
// Never freed: things may be destroyed during static destruction, after this file's globals are gone.
std::vector<ThingSlot>& g_thingSlots = *new std::vector<ThingSlot>(1);  // slot 0 is never handed out
namespace {
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>;
  return *free;
}
}  // namespace
void ThrowDead(const char* type) { throw DeadReference(fmt::format("use of a destroyed {}", type)); }
}  // namespace detail

Thing::Thing() {
  auto& free = detail::FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(detail::g_thingSlots.size());
    detail::g_thingSlots.push_back({});
  }
  auto& slot = detail::g_thingSlots[index];
  slot.thing = this;
  id_ = {index, slot.generation};
}

Thing::~Thing() {
  auto& slot = detail::g_thingSlots[id_.index];
  slot.thing = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  detail::FreeSlots().push_back(id_.index);
}

}  // namespace kavel
