/*
 * Keeps the reset callbacks of app-wide values and runs them in the order they were registered.
 */
#include "engine/scene/app_static.h"

#include <vector>

namespace kavel {
namespace {
// Built on first use, because statics of other files may register before this file's own are
// initialized.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace
namespace detail {
void RegisterAppStatic(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
}  // namespace detail
void ResetAppStatics() {
  for (auto& r : Resets()) r();
}
}  // namespace kavel
