#pragma once
// The debug options panel: a window over the game listing the options that game code hands in, grouped
// by category. F1 opens and closes it, and so do three quick taps in one corner of the screen (for a
// phone). While it is open, fingers that go down on it are its own: the game never sees them.
//
// Game code fills OptionContainers and adds them; the panel keeps only weak hold of them, so a container
// ends with whoever owns it. Options are shown sorted by `sort` (ties in the order they were added), each
// category under a heading where its first option falls; options without a category stand alone. A category
// with an option `apart` has a window of its own beside the panel, and a list (a run of `listed` options
// of one category) longer than kPageRows is shown a page at a time, with a pager below.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::debug {

struct Option {
  enum class Kind { Button, Number, Toggle, Text };
  std::string name;
  std::string category;  ///< "" for none
  int sort = 0;
  Kind kind = Kind::Button;
  bool listed = false;                   ///< one of a list that may be paged
  bool apart = false;                    ///< its category has a window of its own, beside the panel
  float min = 0, max = 1;                ///< a number's range
  std::function<void()> press;           ///< Button
  std::function<float()> getNumber;      ///< Number
  std::function<void(float)> setNumber;  ///< Number
  std::function<bool()> getToggle;       ///< Toggle
  std::function<void(bool)> setToggle;   ///< Toggle
  std::function<std::string()> getText;  ///< Text (read-only)
};

class OptionContainer {
 public:
  void Add(Option option) { options_.push_back(std::move(option)); }
  /// Removes every option for which `pred` holds.
  void RemoveIf(const std::function<bool(const Option&)>& pred) { std::erase_if(options_, pred); }
  const std::vector<Option>& options() const { return options_; }

 private:
  std::vector<Option> options_;
};

/// Adds a container to the panel (once; adding it again changes nothing).
void AddContainer(const std::shared_ptr<OptionContainer>& container);
void RemoveContainer(const OptionContainer* container);

/// Every option of the live containers in the order the panel shows them.
std::vector<const Option*> ShownOptions();
/// The shown option of that name, or null.
const Option* FindOption(std::string_view name);

/// Whether the key went down in this frame ("Space", "1", "F1"...). For developer shortcuts in
/// components, whose updates run after the input phase has dropped the frame's events.
bool KeyPressed(std::string_view key);
/// Whether the key came up in this frame.
bool KeyReleased(std::string_view key);

bool PanelOpen();
void SetPanelOpen(bool open);

/// The most options of one category shown at once.
inline constexpr size_t kPageRows = 12;

/// The corner taps: three downs in the same corner square, each within this of the one before.
inline constexpr double kCornerTapSeconds = 0.6;
/// The corner square's side, as a fraction of the screen's height.
inline constexpr float kCornerSize = 0.12f;

}  // namespace kavel::debug
