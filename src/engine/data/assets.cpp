/*
 * Takes an asset from content key to finished object, with one shared entry per kind and key, so
 * that later requests join the load already begun. Start queues the entry, WorkerLoop decodes it
 * into ready_, and Run finishes it and then calls the completions; Load does the same at once,
 * decoding in place if no worker has begun. An entry goes from Queued through Decoding, Decoded
 * and Finishing to Ready or Failed. mutex_ covers jobs_, ready_, provided_ and stopping_, while
 * entries_, finishing_ and due_ belong to the main thread.
 */
#include "engine/data/assets.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/data/content.h"
#include "engine/platform/events.h"
#include "engine/scene/log.h"

namespace kavel {

using State = detail::AssetEntry::State;

namespace {
constexpr int kWorkers = 2;

// Held in a function so that the list exists by the time static initialisers in other files
// register kinds. Each kind has its own allocation because entries keep plain pointers to it,
// which must stay good as the vector grows.
std::vector<std::unique_ptr<AssetKind>>& Kinds() {
  static std::vector<std::unique_ptr<AssetKind>> k;
  return k;
}
std::string IdOf(const AssetKind& kind, std::string_view key) { return kind.name + ":" + std::string(key); }
}  // namespace

void AssetBuild::Error(const Node& at, std::string_view message) {
  errors_.push_back(fmt::format("{}: {}", at.Where(), message));
}

void AssetBuild::Provide(std::string kind, std::string key, std::shared_ptr<void> decoded) {
  provided_.push_back({std::move(kind), std::move(key), std::move(decoded)});
}

bool RegisterAssetKind(AssetKind kind) {
  if (!kind.accepts) {
    std::type_index t = kind.type;
    kind.accepts = [t](std::type_index type) { return type == t; };
  }
  Kinds().push_back(std::make_unique<AssetKind>(std::move(kind)));
  return true;
}

// An exact match wins over a kind that merely accepts the type, whatever the order of
// registration; among several that accept it, the first registered is taken.
const AssetKind* FindAssetKind(std::type_index type) {
  for (auto& k : Kinds())
    if (k->type == type) return k.get();
  for (auto& k : Kinds())
    if (k->accepts(type)) return k.get();
  return nullptr;
}

const AssetKind* FindAssetKind(std::string_view name) {
  for (auto& k : Kinds())
    if (k->name == name) return k.get();
  return nullptr;
}

std::vector<const AssetKind*> AllAssetKinds() {
  std::vector<const AssetKind*> out;
  for (auto& k : Kinds()) out.push_back(k.get());
  return out;
}

KAVEL_SYSTEM(Assets, -100);

Assets::Assets() {
  sink_ = [](const std::string& line) { log::Error("{}", line); };
}

// Queued jobs are thrown away, but a decode already running is waited for. The joins come after
// the lock is released, since a worker needs mutex_ to store its result and to see stopping_.
Assets::~Assets() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

Assets& Assets::Get() {
  Assets* a = App::Current().Get<Assets>();
  if (!a) {
    std::fprintf(stderr, "error: the asset loader is not linked in\n");
    std::abort();
  }
  return *a;
}

void Assets::ReportError(const std::string& line) {
  if (sink_) sink_(line);
}

void Assets::EnsureWorkers() {
  if (!workers_.empty()) return;
  for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void Assets::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    std::shared_ptr<detail::AssetEntry> e = std::move(jobs_.front());
    jobs_.pop_front();
    if (e->state != State::Queued) continue;  // taken by a blocking wait meanwhile
    e->state = State::Decoding;
    lock.unlock();
    Decode(*e);
    lock.lock();
    e->state = State::Decoded;
    ready_.push_back(e);
    decoded_.notify_all();
  }
}

// Runs on a worker, or on the main thread for a blocking load. Touches only the entry's own decode
// fields, which nobody else reads until the state says Decoded.
void Assets::Decode(detail::AssetEntry& e) {
  std::string fileKey = e.kind->file ? e.kind->file(e.key) : e.key;
  std::optional<std::string> bytes = content::Read(fileKey, e.kind->extension);
  if (!bytes) {
    // Kept in the build, not reported here: the entry still becomes Decoded, and Finish reports
    // the line and fails it on the main thread.
    e.build.Error(fmt::format("{}: cannot be read", content::PathOf(fileKey, e.kind->extension)));
    return;
  }
  try {
    e.decoded = e.kind->decode ? e.kind->decode(e.key, std::move(*bytes), e.build)
                               : std::make_shared<std::string>(std::move(*bytes));
  } catch (const std::exception& ex) {
    e.build.Error(fmt::format("{}: {}", e.key, ex.what()));
  }
}

// An asset that already has an entry keeps it and the provided form is dropped; of two provided
// for one id, the first stays. The id must be put together as IdOf does, or EntryFor will not find
// it.
void Assets::KeepProvided(AssetBuild& build) {
  std::lock_guard lock(mutex_);
  for (auto& p : build.provided_) {
    std::string id = p.kind + ":" + p.key;
    if (!entries_.contains(id)) provided_.emplace(std::move(id), std::move(p.decoded));
  }
  build.provided_.clear();
}

// Returns the entry in whatever state it has reached, or makes a new one. With queue false a new
// entry has no job, and the caller must go on to WaitEntry, which decodes it on the spot if need
// be.
std::shared_ptr<detail::AssetEntry> Assets::EntryFor(const AssetKind& kind, std::string_view key,
                                                     bool queue) {
  std::string id = IdOf(kind, key);
  auto it = entries_.find(id);
  if (it != entries_.end()) return it->second;
  auto e = std::make_shared<detail::AssetEntry>();
  e->kind = &kind;
  e->key = std::string(key);
  e->id = id;
  entries_.emplace(id, e);
  {
    std::lock_guard lock(mutex_);
    auto p = provided_.find(id);
    if (p != provided_.end()) {
      // Decoded already, along with the asset that needed it.
      e->decoded = std::move(p->second);
      provided_.erase(p);
      e->state = State::Decoded;
      // Nothing is left for a worker to do, so it goes straight to the list that Run finishes; a
      // blocking caller needs no place there.
      if (queue) ready_.push_back(e);
      return e;
    }
  }
  if (queue) {
    EnsureWorkers();
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(e);
    }
    wake_.notify_one();
  }
  return e;
}

// Runs on the main thread with mutex_ free. The finish function may call Load for other assets and
// so come back in here for them; finishing_ acts as the stack of these nested builds.
void Assets::Finish(detail::AssetEntry& e) {
  // Comes first, so that loads made by the finish function find the forms provided by the decode
  // step.
  KeepProvided(e.build);
  e.state = State::Finishing;
  finishing_.push_back(e.id);
  if (!e.build.Failed()) {
    try {
      e.asset = e.kind->finish ? e.kind->finish(e.key, e.decoded, e.build) : e.decoded;
    } catch (const std::exception& ex) {
      e.build.Error(fmt::format("{}: {}", e.key, ex.what()));
    }
  }
  finishing_.pop_back();
  // For a kind without finish, asset and decoded are the same object; dropping this hold lets
  // UnloadUnused see a count of one.
  e.decoded.reset();
  if (e.build.Failed()) e.asset.reset();
  for (const std::string& line : e.build.Errors()) ReportError(line);
  e.state = e.asset ? State::Ready : State::Failed;
  if (!e.asset && !e.build.Failed()) ReportError(fmt::format("{}: could not be loaded", e.key));
  QueueCallbacks(e);
}

void Assets::QueueCallbacks(detail::AssetEntry& e) {
  auto self = entries_.find(e.id);
  if (self == entries_.end()) return;
  for (auto& cb : e.callbacks) due_.emplace_back(self->second, std::move(cb));
  e.callbacks.clear();
}

std::shared_ptr<void> Assets::WaitEntry(const std::shared_ptr<detail::AssetEntry>& e, const Node* at,
                                        AssetBuild* into) {
  State s = e->state;
  if (s == State::Ready || s == State::Failed) return e->asset;
  if (s == State::Finishing) {
    // Building it needs itself.
    std::string chain;
    // If a is being built, its finish loads b, and b loads a, then finishing_ holds a and b, and
    // the chain reads "a -> b -> a". The kind, up to the colon of each id, is cut off.
    auto first = std::find(finishing_.begin(), finishing_.end(), e->id);
    for (auto it = first; it != finishing_.end(); ++it) chain += it->substr(it->find(':') + 1) + " -> ";
    chain += e->key;
    std::string message = fmt::format("{} uses itself: {}", e->key, chain);
    if (at) message = fmt::format("{}: {}", at->Where(), message);
    if (into) {
      into->Error(std::move(message));
    } else {
      ReportError(message);
    }
    return nullptr;
  }
  {
    std::unique_lock lock(mutex_);
    if (e->state == State::Queued) {
      // Not taken by a worker yet: decoding here is quicker than waiting behind other jobs. The job goes
      // too: left in the queue until a worker gets round to it, it would hold the entry, and an
      // UnloadUnused in between would keep the asset or not by the timing of the threads.
      std::erase(jobs_, e);
      e->state = State::Decoding;
      lock.unlock();
      Decode(*e);
      lock.lock();
      e->state = State::Decoded;
    } else {
      // A worker has it, or it is decoded already. Waiting for exactly Decoded is enough, as only
      // the main thread, which is here, takes an entry beyond that state.
      decoded_.wait(lock, [&] { return e->state == State::Decoded; });
    }
    std::erase(ready_, e);
  }
  Finish(*e);
  return e->asset;
}

std::shared_ptr<void> Assets::Load(std::type_index type, std::string_view key, const Node* at,
                                   AssetBuild* into) {
  const AssetKind* kind = FindAssetKind(type);
  auto report = [&](std::string message) {
    if (at) message = fmt::format("{}: {}", at->Where(), message);
    if (into) {
      into->Error(std::move(message));
    } else {
      ReportError(message);
    }
  };
  if (!kind) {
    const TypeInfo* t = FindType(type);
    report(fmt::format("there is no kind of asset for {}", t ? t->name : std::string(type.name())));
    return nullptr;
  }
  if (!content::ValidKey(key)) {
    report(fmt::format("\"{}\" is not a content key (a path below the content folder)", key));
    return nullptr;
  }
  if (!content::Exists(kind->file ? kind->file(std::string(key)) : std::string(key), kind->extension)) {
    std::string hint = ClosestName(key, content::Siblings(key, kind->extension));
    report(fmt::format("there is no {} \"{}\"{}", kind->name, key,
                       hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
    return nullptr;
  }
  auto e = EntryFor(*kind, key, false);
  std::shared_ptr<void> asset = WaitEntry(e, at, into);
  if (!asset) {
    // The reason has been given already, so the asset being built is only marked as failed.
    if (into) into->Fail();
    return nullptr;
  }
  if (kind->suits) {
    std::string why = kind->suits(asset, type);
    if (!why.empty()) {
      report(why);
      return nullptr;
    }
  }
  return asset;
}

std::shared_ptr<detail::AssetEntry> Assets::Start(std::type_index type, std::string_view key,
                                                  const Thing* owner,
                                                  std::function<void(std::shared_ptr<void>)> done) {
  const AssetKind* kind = FindAssetKind(type);
  Callback cb{owner ? owner->Id() : ThingId{}, owner != nullptr, std::move(done)};
  // As Load looks: a kind may keep several assets in one file (the sprites of an atlas).
  if (!kind ||
      !content::Exists(kind->file ? kind->file(std::string(key)) : std::string(key), kind->extension)) {
    ReportError(kind ? fmt::format("there is no {} \"{}\"", kind->name, key)
                     : fmt::format("there is no kind of asset to load \"{}\"", key));
    // The completion still comes through Run, with a null asset, and not from inside this call.
    if (cb.fn) due_.emplace_back(nullptr, std::move(cb));
    return nullptr;
  }
  auto e = EntryFor(*kind, key, true);
  if (cb.fn) {
    if (e->state == State::Ready || e->state == State::Failed) {
      due_.emplace_back(e, std::move(cb));
    } else {
      e->callbacks.push_back(std::move(cb));
    }
  }
  return e;
}

void Assets::WaitAll() {
  std::vector<std::shared_ptr<detail::AssetEntry>> open;
  // Finishing entries are left out: waiting for one from inside its own build would count as a
  // cycle. The list is made first because building an asset can add entries.
  for (auto& [id, e] : entries_)
    if (e->state != State::Ready && e->state != State::Failed && e->state != State::Finishing)
      open.push_back(e);
  for (auto& e : open) WaitEntry(e, nullptr);
}

std::shared_ptr<void> Assets::Find(std::type_index type, std::string_view key) const {
  const AssetKind* kind = FindAssetKind(type);
  if (!kind) return nullptr;
  auto it = entries_.find(IdOf(*kind, key));
  if (it == entries_.end() || it->second->state != State::Ready) return nullptr;
  return it->second->asset;
}

size_t Assets::UnloadUnused() {
  size_t freed = 0;
  bool again = true;
  // Freeing one asset may release the last hold on another (a stage holding a data asset).
  while (again) {
    again = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
      detail::AssetEntry& e = *it->second;
      bool done = e.state == State::Ready || e.state == State::Failed;
      // A count of one means the loader's own hold. The entry's count matters too, since a Loading
      // handle or a due callback may still need it.
      bool unused = done && e.callbacks.empty() && (!e.asset || e.asset.use_count() == 1) &&
                    it->second.use_count() == 1;
      if (unused) {
        it = entries_.erase(it);
        ++freed;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return freed;
}

size_t Assets::Pending() const {
  size_t n = due_.size();
  for (auto& [id, e] : entries_) n += e->callbacks.size();
  return n;
}

void Assets::Run(Phase phase) {
  // Short of memory, what nobody holds goes: it is read again from the content when next asked for.
  for (const platform::AppEvent& e : platform::Events().app) {
    if (e.kind != platform::AppEventKind::LowMemory) continue;
    size_t freed = UnloadUnused();
    log::Info("Low on memory: let go of {} unused asset(s), {} kept", freed, entries_.size());
  }
  std::vector<std::shared_ptr<detail::AssetEntry>> decoded;
  {
    // Swapped out so that the lock is not held during Finish, which locks mutex_ itself and would
    // deadlock.
    std::lock_guard lock(mutex_);
    decoded.swap(ready_);
  }
  // An entry further on may have been built already by a blocking load from an earlier Finish,
  // hence the test of its state.
  for (auto& e : decoded)
    if (e->state == State::Decoded) Finish(*e);
  // Callbacks may start more loads; those complete in a later frame.
  std::vector<std::pair<std::shared_ptr<detail::AssetEntry>, Callback>> due;
  due.swap(due_);
  for (auto& [e, cb] : due) {
    if (cb.owned && !FindThing(cb.owner)) continue;
    try {
      cb.fn(e ? e->asset : nullptr);
    } catch (const std::exception& ex) {
      log::Error("completion of {}: {}", e ? e->key : std::string("a load"), ex.what());
    }
  }
}

}  // namespace kavel
