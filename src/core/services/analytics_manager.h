#pragma once
// The start-up services, on one run-wide object of the game scene:
//
//   - name: Services
//     AnalyticsManager: {}
//     CrashReporterInit: {}
//
// AnalyticsManager checks on its first frame that the analytics service can record, and reports the
// app opening: "first_open" (with "percent" = 0.4) on the very first start, "app_open" on every later
// one. CrashReporterInit waits a second, runs the same check and then switches the crash reporter on,
// reporting uncaught errors as fatal. A failed check leaves that service off for the run; the game goes on.
#include <string_view>

#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace kavel {

class AnalyticsManager : public Component {
 public:
  /// The preference that marks the first start as reported (1).
  static constexpr std::string_view kFirstOpenKey = "first_open";
  static constexpr double kFirstOpenPercent = 0.4;

  /// Set once a manager's check has passed: the set-up is done for the rest of the run.
  static bool SetUpDone() { return *handleSet; }

 protected:
  void Start() override;

 private:
  Routine Check();
  static inline AppStatic<bool> handleSet{false};
};

class CrashReporterInit : public Component {
 public:
  static constexpr float kDelaySeconds = 1;  ///< seconds of game time before the check

 protected:
  void Start() override;

 private:
  Routine Check();
};

}  // namespace kavel
