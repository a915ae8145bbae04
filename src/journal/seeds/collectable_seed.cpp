#include "journal/seeds/collectable_seed.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

JournalBook* FindJournalBook() { return App::Current().FindObjectOfType<JournalBook>(true); }

void CollectableObject::CollectObject() { Object::Destroy(&object()); }

std::string CollectableSeed::sprite() const {
  auto* renderer = GetComponent<SpriteRenderer>();
  return renderer && renderer->sprite ? renderer->sprite->name : std::string();
}

void CollectableSeed::Start() { FindJournal(); }

void CollectableSeed::FindJournal() {
  if (!journal) journal = FindJournalBook();
}

void CollectableSeed::CollectSeed() {
  // Picked up before it ever started (the same frame it came in): the journal is looked for now.
  if (!journal) FindJournal();
  Object::Destroy(&object());
  JournalBook* book = journal.get();
  log::Info("CollectSeed Journal is {}", book ? book->Path() : std::string("null"));
  if (!book) {
    onCollect.Invoke();
    return;
  }
  // The book keeps its own copy: this object is gone at the end of the frame.
  NewSeed seed;
  seed.seedName = seedName;
  seed.sprite = sprite();
  seed.onCollect = onCollect;
  book->ShowNewSeed(seed);
}

void SeedFader::OnEnable() {
  if (!journal) journal = FindJournalBook();
  if (JournalBook* book = journal.get()) book->FadeOutSeedNames(seedNames, onComplete);
}

KAVEL_COMPONENT(CollectableObject) { OPERATION(CollectObject); }

KAVEL_COMPONENT(CollectableSeed) {
  BASE(CollectableObject);
  FIELD(seedName);
  FIELD(onCollect);
  FIELD(journal);
  OPERATION(CollectSeed);
}

KAVEL_COMPONENT(SeedFader) {
  FIELD(seedNames);
  FIELD(journal);
  FIELD(onComplete);
}

KAVEL_DATA_ASSET(SeedEntries) { FIELD(prefabs); }

}  // namespace kavel
