/*
 * Two independent routines probe the same dependencies at start-up, one to report the app opening,
 * the other to switch on crash reporting. Neither reads the other's result, and a failed probe
 * logs an error and ends only its own routine. The managers share the run-wide handleSet flag,
 * while a stored preference tells a first start from later ones.
 */
#include "core/services/analytics_manager.h"

#include "engine/data/prefs.h"
#include "engine/debug/analytics.h"
#include "engine/debug/crash_reporter.h"
#include "engine/scene/log.h"
#include "engine/scene/type.h"

namespace kavel {

void AnalyticsManager::Start() {
  if (*handleSet) return;
  StartRoutine(Check());
}

Routine AnalyticsManager::Check() {
  analytics::DependencyStatus status = analytics::CheckDependencies();
  // The answer comes back on a later frame, as a service's would.
  co_await NextFrame();
  if (status != analytics::DependencyStatus::Available) {
    log::Error("Could not resolve all analytics dependencies: {}", analytics::Describe(status));
    co_return;
  }
  // Two managers started together: only the first to hear back reports the opening.
  if (*handleSet) co_return;
  *handleSet = true;
  data::Prefs& prefs = data::Prefs::Shared();
  // Presence alone decides, whatever number is stored: without the key this start reports
  // first_open, and the key written below makes the next one report app_open.
  if (prefs.HasKey(kFirstOpenKey)) {
    analytics::LogEvent("app_open");
    co_return;
  }
  prefs.SetInt(kFirstOpenKey, 1);
  analytics::LogEvent("first_open", {{"percent", kFirstOpenPercent}});
  prefs.Save();
}

void CrashReporterInit::Start() { StartRoutine(Check()); }

Routine CrashReporterInit::Check() {
  co_await Seconds(kDelaySeconds);
  analytics::DependencyStatus status = analytics::CheckDependencies();
  if (status != analytics::DependencyStatus::Available) {
    log::Error("Could not resolve all crash reporting dependencies: {}", analytics::Describe(status));
    co_return;
  }
  crash::Install();
  crash::SetReportUncaughtErrorsAsFatal(true);
}

KAVEL_COMPONENT(AnalyticsManager) {}
KAVEL_COMPONENT(CrashReporterInit) {}

}  // namespace kavel
