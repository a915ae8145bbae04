#pragma once
// The journal's corner button, with a small menu panel that slides out with it. It fades in when it is
// enabled, lingers, and fades itself out again (its object goes inactive); a press opens the journal
// book. Every tap that walks the avatar hides it.
//
// The menu's images are every active interface image under `menuContainer`; they fade together, all
// taking the colour of the first with the alpha of the moment. The panel's anchored position is (0, 220)
// while the menu is closed and (0, 0) while it is open; the button turns about the axis facing the
// viewer, 0 degrees closed, 180 open.
#include <cfloat>
#include <vector>

#include "core/actors/journal_menu.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

class JournalBook;

class JournalButton : public Component, public JournalMenu {
 public:
  static constexpr float EASE_SPEED = 350;              ///< interface units per second: the menu's slide
  static constexpr float FADE_SPEED = 0.7f;             ///< alpha per second
  static constexpr float ROTATE_SPEED = 720;            ///< degrees per second: the button's turn
  static constexpr float TARGET_ALPHA = 100.f / 255.f;  ///< the button's alpha while idle
  static constexpr float kClosedY = 220;                ///< interface units: the panel's height when closed
  static constexpr double kLinger = 2;                  ///< seconds the button lingers before it fades

  /// The single button (the first that started), or null.
  static JournalButton* Instance() { return instance->get(); }

  Ref<JournalBook> book;      ///< the journal that the button opens
  Ref<Object> menuContainer;  ///< the menu panel: its active images fade together
  Ref<ui::Button> button;     ///< the first active button on the object or below; found when enabled
  Ref<ui::RectTransform> containerTransform;  ///< the panel's rectangle (menuContainer's), found when enabled
  float easeOutTime = FLT_MAX;                ///< game seconds: after this the button may fade out
  float buttonDisabledUntil = 0;              ///< game seconds: opening the book is refused before this
  bool isMenuOpen = false;

  /// The button's press: opens the journal, unless pressing is disabled for now.
  void OpenBook();
  /// Opens the menu if it is closed, closes it if it is open (showing the button first).
  void ToggleMenu();
  /// On every tap that walks: closes the menu if it is open, else fades the button out.
  void HideMenu() override;
  /// Lets the button linger two seconds longer.
  void KeepJournalButton();
  void DisableButtonFor(float seconds);
  /// The closing slide, and the fade-out: each only while the button's object is active.
  void EaseOut();
  void FadeOut();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  std::vector<ui::Image*> MenuImages() const;
  static void SetAlpha(const std::vector<ui::Image*>& images, const Color& colour, float alpha);
  float Turn() const;
  void SetTurn(float degrees);
  void PlacePanel(float y);
  float PanelY() const;

  Routine FadeIn();
  Routine Linger();
  Routine DoFadeOut();
  Routine Slide(bool open);

  static inline AppStatic<Ref<JournalButton>> instance{Ref<JournalButton>()};
};

}  // namespace kavel
