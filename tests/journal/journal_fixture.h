#pragma once
// A journal book as the game scene holds one, built in code: a cover, a spine, a close button and pages of
// two halves each, under one parent, left inactive. A seed's card, a clock that runs at a chosen frame rate,
// and a data folder of the test's own for the journal's files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/progress/status_monitor.h"
#include "engine/data/data_folder.h"
#include "engine/data/template.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "journal/book/journal_book.h"
#include "journal/book/journal_entry.h"
#include "journal/book/journal_name_slot.h"

namespace kavel::journal_test {

using Lines = std::vector<std::string>;

/// A fresh App at a frame rate, with the warnings it logs.
class Clocked {
 public:
  explicit Clocked(int fps) : fps_(fps) {
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view text) {
          if (level != log::Level::Info) warnings.emplace_back(text);
        },
        false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / fps_);
  }
  /// Runs frames for that many seconds of game time (rounded up to whole frames).
  void Run(double seconds) { Frames(static_cast<int>(seconds * fps_ + 0.999)); }
  /// Runs frames until `done` holds, for at most `seconds`; the game seconds it took, or -1.
  template <class F>
  double Until(F done, double seconds) {
    double t0 = clock::Time();
    while (!done()) {
      if (clock::Time() - t0 > seconds) return -1;
      Frames(1);
    }
    return clock::Time() - t0;
  }
  double Frame() const { return 1.0 / fps_; }
  int fps() const { return fps_; }

  App app;
  Lines warnings;

 private:
  int fps_;
  log::SinkToken sink_;
};

/// A fresh data folder for the fixture's life (the journal writes its seeds there), the one before it put
/// back and the folder removed afterwards.
class ScratchDataFolder {
 public:
  explicit ScratchDataFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kavel-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch data folder");
    dir_ = pattern;
    previous_ = data::DataFolder::Root();
    data::DataFolder::SetRoot(dir_);
  }
  ~ScratchDataFolder() {
    data::DataFolder::SetRoot(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_, previous_;
};

/// A seed's card: a canvas with the card's backdrop, texts and picture.
inline std::shared_ptr<Template> EntryTemplate() {
  Object* card = Object::CreateDetached("Seed Card");
  card->AddComponent<ui::Canvas>();
  auto* entry = card->AddComponent<JournalEntry>();
  Object* backdrop = Object::Create("Backdrop", card);
  backdrop->AddComponent<ui::RectTransform>();
  entry->backgroundImage = backdrop->AddComponent<ui::Image>();
  Object* front = Object::Create("Front", card);
  front->AddComponent<ui::RectTransform>();
  entry->foreground = front;
  entry->heading = Object::Create("Heading", front)->AddComponent<ui::Text>();
  entry->caption = Object::Create("Caption", front)->AddComponent<ui::Text>();
  entry->image = Object::Create("Picture", front)->AddComponent<ui::Image>();
  return std::make_shared<Template>("templates/journal/entry", card);
}

/// A machine that stands in "Open" after "OpenedBook" and in "Closed" after "ClosedBook".
inline StateMachine* MakeListener(const std::string& name) {
  Object* o = Object::Create(name);
  auto* m = o->AddComponent<StateMachine>();
  for (const char* id : {"Idle", "Open", "Closed"}) {
    MachineState s;
    s.id = id;
    m->states.push_back(s);
  }
  m->transitions.push_back({});
  m->transitions.back().label = "OpenedBook";
  m->transitions.back().to = "Open";
  m->transitions.push_back({});
  m->transitions.back().label = "ClosedBook";
  m->transitions.back().to = "Closed";
  return m;
}

struct Book {
  Object* root = nullptr;
  JournalBook* book = nullptr;
  Object *cover = nullptr, *spine = nullptr, *close = nullptr;
  std::vector<Object*> pages;

  Object* Right(int page) const { return pages[page]->Children()[0]; }
  Object* Left(int page) const { return pages[page]->Children()[1]; }
};

/// A page of two halves, each with a picture.
inline Object* MakePage(const std::string& name, Object* parent) {
  Object* page = Object::Create(name, parent);
  for (const char* half : {"Right", "Left"}) {
    Object* h = Object::Create(half, page);
    h->AddComponent<ui::RectTransform>();
    h->AddComponent<ui::Image>();
  }
  return page;
}

/// A name slot with a picture and a label, under `parent`.
template <class Slot = JournalAnimalName>
Slot* MakeSlot(Object* parent, const std::string& key, const std::string& prefix = "Animal_Name_") {
  Object* o = Object::Create("Slot " + key, parent);
  o->SetActive(false);
  Object::Create("Picture", o)->AddComponent<ui::Image>();
  Object::Create("Label", o)->AddComponent<ui::Text>();
  Slot* slot = o->AddComponent<Slot>();
  slot->animal = key;
  slot->entityTypePrefix = prefix;
  o->SetActive(true);
  return slot;
}

inline Book MakeBook(int pageCount) {
  Book b;
  b.root = Object::Create("Journal");
  b.root->SetActive(false);
  b.book = b.root->AddComponent<JournalBook>();
  for (int i = 0; i < pageCount; ++i) b.pages.push_back(MakePage("Page " + std::to_string(i), b.root));
  b.spine = Object::Create("Spine", b.root);
  b.cover = Object::Create("Cover", b.root);
  b.close = Object::Create("Close", b.root);
  b.book->frontCover = b.cover->AddComponent<ui::Image>();
  b.book->spine = b.spine->AddComponent<ui::Image>();
  b.close->AddComponent<ui::Image>();
  b.book->closeButton = b.close->AddComponent<ui::Button>();
  for (Object* p : b.pages) b.book->pages.emplace_back(p);
  auto disabled = std::make_shared<Material>(nullptr);
  disabled->SetFloat("_EffectAmount", 1);
  disabled->SetFloat("_BrightnessAmount", 0.4f);
  b.book->disabledImageMaterial = disabled;
  return b;
}

inline float Angle(const Object* o) { return JournalBook::AngleOf(*o); }
inline int Sibling(const Object* o) { return o->SiblingIndex(); }
inline bool IsLast(const Object* o) {
  return o->SiblingIndex() == static_cast<int>(o->Parent()->Children().size()) - 1;
}

}  // namespace kavel::journal_test
