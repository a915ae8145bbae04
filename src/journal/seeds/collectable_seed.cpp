#include "journal/seeds/collectable_seed.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

JournalBook* FindJournalBook() { return App::Current().FindObjectOfType<JournalBook>(true); }

void CollectableObject::CollectObject() { Object::Destroy(&object()); }

std::string CollectableSeed::sprite() const {
  auto* renderer = GetComponent<SpriteRenderer>();
  if (!renderer || !renderer->sprite) return {};
  // The journal's card names its picture by content key. A sheet's texture carries the sheet's key; the
  // sprite is that sheet's one piece ("art/garden/poppy", sprite "poppy") or one of an atlas's
  // ("art/journal" and "acorn": "art/journal/acorn").
  const render::Sprite& s = *renderer->sprite;
  std::string sheet = s.texture ? s.texture->name : std::string();
  if (sheet.empty()) return s.name;
  if (sheet == s.name || sheet.ends_with("/" + s.name)) return sheet;
  return sheet + "/" + s.name;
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
