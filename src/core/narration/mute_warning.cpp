/*
 * Turns the mute switch's textual report into a flag and an event, and shows the result in a
 * warning object and a text. The flag is stored before the event fires, so a listener that asks
 * isMuted() reads the new state. CheckForMutedDevice does not subscribe: it looks only when
 * enabled or when RefreshState is called.
 */
#include "core/narration/mute_warning.h"

#include "engine/platform/services.h"
#include "engine/scene/log.h"
#include "engine/text/text_base.h"

namespace kavel {
namespace {

const char* TitleCase(bool b) { return b ? "True" : "False"; }

}  // namespace

void MuteSwitchDetector::ReportMuteSwitch(std::string state) {
  bool muted = false;
  if (state == "True") {
    // The match is exact: "true" is refused too, and a refused report leaves the flag alone and
    // fires nothing.
    muted = true;
  } else if (state != "False") {
    log::Warning("{}: the mute switch reported \"{}\"; the valid states are \"True\" and \"False\"", Path(),
                 state);
    return;
  }
  muted_ = muted;
  onMuteSwitchChanged.Invoke(muted);
}

KAVEL_COMPONENT(MuteSwitchDetector) {
  FIELD(onMuteSwitchChanged);
  OPERATION(ReportMuteSwitch);
}

void CheckForMutedDevice::OnEnable() {
  if (muteWarning) RefreshState();
}

void CheckForMutedDevice::RefreshState() {
  Object* warning = muteWarning.get();
  if (!warning) return;
  MuteSwitchDetector* detector = muteDetector.get();
  // Either source is enough; without a detector the platform alone decides.
  if ((detector && detector->isMuted()) || platform::DeviceMuted()) {
    log::Warning("Device is muted!");
    warning->SetActive(true);
  } else {
    warning->SetActive(false);
  }
}

KAVEL_COMPONENT(CheckForMutedDevice) {
  FIELD(muteDetector);
  FIELD(muteWarning);
  OPERATION(RefreshState);
}

void MuteSwitchText::Awake() {
  if (MuteSwitchDetector* d = detector.get())
    d->onMuteSwitchChanged.AddListener(this, &MuteSwitchText::OnMuteSwitchChanged);
}

void MuteSwitchText::TakeInitialText() {
  // The text is taken once. Taken again after a report, "Muted: True" would become the prefix and
  // the next report would show "Muted: TrueFalse".
  if (tookInitialText_) return;
  tookInitialText_ = true;
  if (text::TextBase* t = GetComponent<text::TextBase>()) initialText_ = t->text;
}

void MuteSwitchText::Start() {
  TakeInitialText();
  object().SetActive(false);
}

void MuteSwitchText::OnMuteSwitchChanged(bool muted) {
  // A report may come before the first frame: the text it was made with is taken first all the same.
  TakeInitialText();
  if (text::TextBase* t = GetComponent<text::TextBase>()) t->SetText(initialText_ + TitleCase(muted));
}

KAVEL_COMPONENT(MuteSwitchText) {
  FIELD(detector);
  OPERATION(OnMuteSwitchChanged);
}

}  // namespace kavel
