#pragma once
// The journal's corner button as the avatar sees it (the journal's button implements it). Core declares it so
// that the avatar needs nothing of the journal.
namespace kavel {

class JournalMenu {
 public:
  virtual ~JournalMenu() = default;
  /// Closes the journal's menu if it is open, else fades the button out.
  virtual void HideMenu() = 0;
};

}  // namespace kavel
