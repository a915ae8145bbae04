#pragma once
// A keyboard driver for trying the chapter journal out at a desk. On a key's release:
//   Space / Tab  insert the second / first test chapter, fill it with its defaults, open and turn to it
//   B / J        show the "something new" hint for 5 / 3 seconds
//   O / A        open / close the book
//   F            attain bullfrog (its item's label), fish1 as "Overridden Name" and fish3 in the first
//   S / L / E    save, load, erase the saved journal
#include <memory>

#include "engine/scene/component.h"
#include "journal/chapters/chapter_definition.h"

namespace kavel {

class JournalTester : public Component {
 public:
  std::shared_ptr<ChapterDefinitionSO> firstTestChapter;
  std::shared_ptr<ChapterDefinitionSO> secondTestChapter;

  /// What the key does, as if it had just been released ("Space", "Tab", "B", ...); false for a key
  /// that does nothing.
  bool Press(std::string_view key);

 protected:
  void Update() override;
};

}  // namespace kavel
