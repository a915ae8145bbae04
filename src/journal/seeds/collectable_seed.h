#pragma once
// Seeds lying in the stages, picked up into the journal, and struck out of it again once planted.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data_asset.h"
#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "journal/book/journal_book.h"

namespace kavel {

/// Something that can be picked up: collecting it destroys its object.
class CollectableObject : public Component {
 public:
  void CollectObject();
};

/// A seed in a stage. Its pick-up (stage data) calls `CollectSeed`: the seed goes, the journal shows a card
/// for it and types its name onto the seed page, then `onCollect` runs. Without a journal `onCollect` runs
/// at once.
class CollectableSeed : public CollectableObject {
 public:
  std::string seedName;  ///< the seed's name, and its key on the journal's seed page
  EventList<> onCollect;
  Ref<JournalBook> journal;  ///< empty: the journal of the game, found when the seed starts

  /// The sprite key of the sprite renderer on the seed's object; empty when it has none.
  std::string sprite() const;
  void CollectSeed();

 protected:
  void Start() override;

 private:
  void FindJournal();
};

/// Strikes the names of seeds out of the journal when it is enabled: the book opens on its seed page,
/// crosses the names out, closes, and runs `onComplete`. Without a journal it does nothing.
class SeedFader : public Component {
 public:
  std::vector<std::string> seedNames;  ///< keys of the seed-page slots to strike out
  Ref<JournalBook> journal;            ///< empty: the journal of the game
  EventList<> onComplete;

 protected:
  void OnEnable() override;
};

/// A list of seed templates, kept as data.
class SeedEntries : public DataAsset {
 public:
  std::vector<std::shared_ptr<Template>> prefabs;
};

/// The game's journal book, inactive ones included (it is inactive while it is shut); null when none.
JournalBook* FindJournalBook();

}  // namespace kavel
