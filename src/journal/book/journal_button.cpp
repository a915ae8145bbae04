/*
 * Runs the corner button that opens the journal and its sliding menu. Enabling the object fades
 * the menu's images in, then waits; unless the menu is open by then, they fade out and the object
 * deactivates itself. The routines overlap in time and coordinate through isMenuOpen and
 * easeOutTime, which they read again after their waits, so callers set the flag before starting a
 * slide.
 */
#include "journal/book/journal_button.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "journal/book/journal_book.h"

namespace kavel {

namespace {
double Now() { return clock::Time(); }
}  // namespace

void JournalButton::Start() {
  // The first button to start claims the shared slot; a later one destroys itself while the first
  // is still there.
  if (!*instance) {
    *instance = Ref<JournalButton>(this);
  } else if (instance->get() != this) {
    Object::Destroy(this);
  }
}

void JournalButton::OnEnable() {
  button = Ref<ui::Button>();
  for (ui::Button* b : object().GetComponentsInChildren<ui::Button>(false)) {
    if (b->enabled()) {
      button = b;
      break;
    }
  }
  // May be null: PanelY then reports 0 and PlacePanel does nothing.
  containerTransform = menuContainer ? menuContainer->GetComponent<ui::RectTransform>() : nullptr;
  StartRoutine(FadeIn());
}

// ---- the menu's look ----

std::vector<ui::Image*> JournalButton::MenuImages() const {
  std::vector<ui::Image*> out;
  if (!menuContainer) return out;
  for (ui::Image* i : menuContainer->GetComponentsInChildren<ui::Image>(false))
    if (i->enabled()) out.push_back(i);
  return out;
}

void JournalButton::SetAlpha(const std::vector<ui::Image*>& images, const Color& colour, float alpha) {
  // Every image gets the same red, green and blue, which the callers take from the first image.
  for (ui::Image* i : images) i->color = Color(colour.x, colour.y, colour.z, alpha);
}

float JournalButton::Turn() const {
  ui::Button* b = button.get();
  if (!b) return 0;
  float z = b->object().transform().localEulerAngles().z;
  // fmod keeps the sign, so -180 becomes 180 below. A closing slide only steps the angle downwards
  // and would leave a negative one where it is.
  z = std::fmod(z, 360.f);
  return z < 0 ? z + 360 : z;
}

void JournalButton::SetTurn(float degrees) {
  if (ui::Button* b = button.get()) b->object().transform().SetLocalEulerAngles({0, 0, degrees});
}

float JournalButton::PanelY() const {
  ui::RectTransform* r = containerTransform.get();
  return r ? r->anchoredPosition.y : 0;
}

void JournalButton::PlacePanel(float y) {
  if (ui::RectTransform* r = containerTransform.get()) r->anchoredPosition = {0, y};
}

// ---- fading in and out ----

Routine JournalButton::FadeIn() {
  std::vector<ui::Image*> images = MenuImages();
  Color colour = images.empty() ? Color(1) : images.front()->color;
  float alpha = colour.w;
  while (!images.empty() && alpha < TARGET_ALPHA) {
    alpha = std::min(TARGET_ALPHA, alpha + FADE_SPEED * clock::DeltaTime());
    SetAlpha(images, colour, alpha);
    co_await NextFrame();
    // Gathered anew after the wait, as images may have been disabled or removed during the frame.
    images = MenuImages();
  }
  co_await Linger();
}

Routine JournalButton::Linger() {
  easeOutTime = static_cast<float>(Now() + kLinger);
  // Read again after every wait: KeepJournalButton moves it on.
  while (Now() < easeOutTime) co_await Seconds(easeOutTime - Now());
  // With the menu open the button stays; the slide that closes the menu ends in a Linger of its
  // own.
  if (!isMenuOpen) FadeOut();
}

void JournalButton::FadeOut() {
  if (object().ActiveInHierarchy()) StartRoutine(DoFadeOut());
}

Routine JournalButton::DoFadeOut() {
  std::vector<ui::Image*> images = MenuImages();
  Color colour = images.empty() ? Color(1) : images.front()->color;
  // Without images there is nothing to fade, so the loop is skipped and the object deactivates at
  // once.
  float alpha = images.empty() ? 0 : colour.w;
  while (alpha > 0 && !isMenuOpen) {
    alpha = std::max(0.f, alpha - FADE_SPEED * clock::DeltaTime());
    SetAlpha(images, colour, alpha);
    co_await NextFrame();
    images = MenuImages();
  }
  // The menu may have been opened during the fade. The button then stays active, and the slide
  // carries on from the alpha reached here.
  if (isMenuOpen) co_return;
  object().SetActive(false);
}

// ---- pressing and the menu ----

void JournalButton::OpenBook() {
  if (!book || Now() < buttonDisabledUntil) return;
  // The closed look is restored before the object goes inactive, with alpha 0 so that the next
  // OnEnable fades in from nothing.
  isMenuOpen = false;
  PlacePanel(kClosedY);
  std::vector<ui::Image*> images = MenuImages();
  if (!images.empty()) SetAlpha(images, images.front()->color, 0);
  SetTurn(0);
  object().SetActive(false);
  book->object().SetActive(true);
}

void JournalButton::ToggleMenu() {
  // Activating comes first because a slide is started only on an active object. Under an inactive
  // parent the flag still flips, but nothing moves.
  if (!object().ActiveSelf()) object().SetActive(true);
  log::Info("Toggle Menu!");
  if (isMenuOpen) {
    isMenuOpen = false;
    if (object().ActiveInHierarchy()) StartRoutine(Slide(false));
  } else {
    isMenuOpen = true;
    if (object().ActiveInHierarchy()) StartRoutine(Slide(true));
  }
}

void JournalButton::HideMenu() {
  if (!isMenuOpen) {
    FadeOut();
    return;
  }
  // Cleared before the slide, because the Linger at its end fades the button only if the menu
  // counts as closed.
  isMenuOpen = false;
  EaseOut();
}

void JournalButton::EaseOut() {
  if (object().ActiveInHierarchy()) StartRoutine(Slide(false));
}

void JournalButton::KeepJournalButton() { easeOutTime = static_cast<float>(Now() + kLinger); }

// A later call replaces the earlier time, even with a shorter one. Only OpenBook is held back; the
// menu still toggles.
void JournalButton::DisableButtonFor(float seconds) {
  buttonDisabledUntil = static_cast<float>(Now() + seconds);
}

namespace {
/// Moves v by step towards target from the side `up` names; a value already at or past it stays.
float Toward(float v, float target, float step, bool up) {
  // The step is cut at the target: 170 with a step of 20 towards 180 gives 180, while 190 going up
  // stays 190.
  if (up) return v < target ? std::min(target, v + step) : v;
  return v > target ? std::max(target, v - step) : v;
}
}  // namespace

// Opening slides the menu down into view as it fades in and the button turns over; closing undoes all
// three, and then the button lingers before it fades.
Routine JournalButton::Slide(bool open) {
  const float yTarget = open ? 0.f : kClosedY;
  const float alphaTarget = open ? 1.f : TARGET_ALPHA;
  const float turnTarget = open ? 180.f : 0.f;
  float y = PanelY();
  PlacePanel(y);
  std::vector<ui::Image*> images = MenuImages();
  Color colour = images.empty() ? Color(1) : images.front()->color;
  float alpha = colour.w;
  float turn = Turn();
  // Until the panel is at or past its end: a panel placed beyond it (stage data) ends the slide at once,
  // where waiting for it to land exactly there would keep the button from ever fading.
  while (open ? y > yTarget : y < yTarget) {
    float dt = clock::DeltaTime();
    // The panel's direction is the reverse of the other two: opening lowers y while alpha and turn
    // rise.
    y = Toward(y, yTarget, EASE_SPEED * dt, !open);
    PlacePanel(y);
    if (float a = Toward(alpha, alphaTarget, FADE_SPEED * dt, open); a != alpha) {
      alpha = a;
      SetAlpha(images, colour, alpha);
    }
    if (float t = Toward(turn, turnTarget, ROTATE_SPEED * dt, open); t != turn) {
      turn = t;
      SetTurn(turn);
    }
    co_await NextFrame();
  }
  if (!open) co_await Linger();
}

KAVEL_COMPONENT(JournalButton) {
  FIELD(book);
  FIELD(menuContainer);
  FIELD(button);
  FIELD(containerTransform);
  FIELD(easeOutTime);
  FIELD(buttonDisabledUntil);
  FIELD(isMenuOpen);
  OPERATION(OpenBook);
  OPERATION(ToggleMenu);
  OPERATION(HideMenu);
  OPERATION(KeepJournalButton);
  OPERATION(DisableButtonFor);
  OPERATION(EaseOut);
  OPERATION(FadeOut);
}

}  // namespace kavel
