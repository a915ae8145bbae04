#pragma once
// The asset loader. Assets are loaded by content key. Reading and decoding (YAML parsing, image decoding)
// run on worker threads; building the asset and every completion callback run on the main thread, in the
// frame's Loads phase. A completion whose owner is gone is dropped.
//
// Holders keep assets alive through their shared_ptr; UnloadUnused() frees every asset that nobody but the
// loader holds. Engine folders add their own kinds of asset with RegisterAssetKind:
//
//   [[maybe_unused]] static const bool kTextures = kavel::RegisterAssetKind({
//       .name = "Texture", .type = typeid(Texture), .extension = ".png", .folders = {"art"},
//       .decode = DecodePng,      // worker thread: bytes -> pixels
//       .finish = UploadTexture,  // main thread: pixels -> texture
//   });
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/node.h"

namespace kavel {

class Assets;

/// Collects the faults found while an asset is decoded or built. Each is "file:line: message".
class AssetBuild {
 public:
  void Error(std::string line) { errors_.push_back(std::move(line)); }
  void Error(const Node& at, std::string_view message);
  bool Failed() const { return failed_ || !errors_.empty(); }
  /// Fails without a message of its own (what failed has said why).
  void Fail() { failed_ = true; }
  const std::vector<std::string>& Errors() const { return errors_; }
  /// From a decode step: hands over the decoded form of another asset that this one will need, so that
  /// the main thread finds it ready instead of reading it.
  void Provide(std::string kind, std::string key, std::shared_ptr<void> decoded);

 private:
  friend class Assets;
  struct Provided {
    std::string kind, key;
    std::shared_ptr<void> decoded;
  };
  std::vector<std::string> errors_;
  std::vector<Provided> provided_;
  bool failed_ = false;
};

struct AssetKind {
  std::string name;
  std::type_index type = typeid(void);
  /// The extension of keys that give none.
  std::string extension = ".yaml";
  /// Content folders whose files are of this kind, for the content check.
  std::vector<std::string> folders;
  /// Worker thread: from the file's bytes to what `finish` takes. Must not touch the scene or the type
  /// registry. A fault reported to the build fails the load.
  std::function<std::shared_ptr<void>(const std::string& key, std::string bytes, AssetBuild& build)> decode;
  /// Main thread: the asset itself. Assets of types derived from Thing are held as Thing*.
  std::function<std::shared_ptr<void>(const std::string& key, std::shared_ptr<void> decoded,
                                      AssetBuild& build)>
      finish;
  /// Whether a request for `type` is served by this kind (defaults to `type` itself).
  std::function<bool(std::type_index type)> accepts;
  /// Refuses an asset that does not suit the requested type: returns why, or "".
  std::function<std::string(const std::shared_ptr<void>& asset, std::type_index type)> suits;
  /// The content key of the file to read for an asset key (defaults to the key itself): a sprite
  /// "art/robin/wing" is read from its sheet, "art/robin.json".
  std::function<std::string(const std::string& key)> file;
};

/// Adds a kind of asset. Call from a static initialiser.
bool RegisterAssetKind(AssetKind kind);
const AssetKind* FindAssetKind(std::type_index type);
const AssetKind* FindAssetKind(std::string_view name);
std::vector<const AssetKind*> AllAssetKinds();

/// Views an asset held as void (as the loader holds it) as a T.
template <class T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<void>& p) {
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<Thing, T>) {
    T* t = dynamic_cast<T*>(static_cast<Thing*>(p.get()));
    return t ? std::shared_ptr<T>(p, t) : nullptr;
  } else {
    return std::static_pointer_cast<T>(p);
  }
}

namespace detail {
struct AssetEntry;
}

/// A load in progress.
template <class T>
class Loading {
 public:
  Loading() = default;
  explicit Loading(std::shared_ptr<detail::AssetEntry> e) : entry_(std::move(e)) {}
  /// Blocks until the asset is built (null when it failed).
  std::shared_ptr<T> Wait() const;
  bool Done() const;
  explicit operator bool() const { return entry_ != nullptr; }

 private:
  std::shared_ptr<detail::AssetEntry> entry_;
};

class Assets final : public System {
 public:
  struct Callback {
    ThingId owner;
    bool owned = false;
    std::function<void(std::shared_ptr<void>)> fn;
  };

  Assets();
  ~Assets() override;
  /// The running App's loader.
  static Assets& Get();

  /// Loads now, blocking (a load already running is waited for). Null after reporting the fault.
  template <class T>
  std::shared_ptr<T> Load(std::string_view key) {
    return AssetCast<T>(Load(typeid(T), key));
  }
  /// With `at`, a fault of the request itself (no such asset, one that uses itself) is reported there, into
  /// `into` when given; a failure of the asset's own data is reported once, with its own lines, and marks
  /// `into` failed.
  std::shared_ptr<void> Load(std::type_index type, std::string_view key, const Node* at = nullptr,
                             AssetBuild* into = nullptr);

  /// Starts loading; `done` runs on the main thread in a later Loads phase (also when the asset is already
  /// loaded) with the asset, or null when it failed. It is dropped if `owner` is gone by then.
  template <class T>
  Loading<T> LoadAsync(std::string_view key, const Thing* owner,
                       std::function<void(std::shared_ptr<T>)> done) {
    std::function<void(std::shared_ptr<void>)> fn;
    if (done) fn = [done = std::move(done)](std::shared_ptr<void> p) { done(AssetCast<T>(p)); };
    return Loading<T>(Start(typeid(T), key, owner, std::move(fn)));
  }
  /// Blocks until every load started so far is built; their completions still run in the Loads phase.
  void WaitAll();

  /// The asset if it is loaded and built, else null; never loads.
  std::shared_ptr<void> Find(std::type_index type, std::string_view key) const;
  /// Frees every asset that nobody holds but the loader (and forgets failed loads). Returns how many.
  size_t UnloadUnused();
  /// Loaded assets, failed ones included.
  size_t Count() const { return entries_.size(); }
  /// Loads whose completions have not run yet.
  size_t Pending() const;

  /// Where faults go: each line once, when the asset is built. By default, the log's errors.
  void SetErrorSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  void ReportError(const std::string& line);

  void Run(Phase phase) override;
  std::vector<Phase> Phases() const override { return {Phase::Loads}; }

 private:
  template <class T>
  friend class Loading;
  std::shared_ptr<detail::AssetEntry> Start(std::type_index type, std::string_view key, const Thing* owner,
                                            std::function<void(std::shared_ptr<void>)> done);
  std::shared_ptr<detail::AssetEntry> EntryFor(const AssetKind& kind, std::string_view key, bool queue);
  std::shared_ptr<void> WaitEntry(const std::shared_ptr<detail::AssetEntry>& e, const Node* at,
                                  AssetBuild* into = nullptr);
  void Finish(detail::AssetEntry& e);
  void Decode(detail::AssetEntry& e);
  void WorkerLoop();
  void EnsureWorkers();
  void QueueCallbacks(detail::AssetEntry& e);
  void KeepProvided(AssetBuild& build);

  std::map<std::string, std::shared_ptr<detail::AssetEntry>, std::less<>> entries_;
  std::vector<std::string> finishing_;  ///< keys being built, innermost last, for cycle messages
  std::vector<std::pair<std::shared_ptr<detail::AssetEntry>, Callback>> due_;
  std::function<void(const std::string&)> sink_;

  // Shared with the workers.
  mutable std::mutex mutex_;
  std::condition_variable wake_;     ///< workers wait for jobs
  std::condition_variable decoded_;  ///< the main thread waits for a decode
  std::deque<std::shared_ptr<detail::AssetEntry>> jobs_;
  std::vector<std::shared_ptr<detail::AssetEntry>> ready_;  ///< decoded by a worker, to be finished
  std::map<std::string, std::shared_ptr<void>, std::less<>> provided_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

namespace detail {
struct AssetEntry {
  enum class State { Queued, Decoding, Decoded, Finishing, Ready, Failed };
  const AssetKind* kind = nullptr;
  std::string key;
  std::string id;                           ///< kind and key
  std::atomic<State> state{State::Queued};  // workers move it from Decoding to Decoded
  std::shared_ptr<void> decoded;
  std::shared_ptr<void> asset;
  AssetBuild build;
  std::vector<Assets::Callback> callbacks;
};
}  // namespace detail

template <class T>
std::shared_ptr<T> Loading<T>::Wait() const {
  if (!entry_) return nullptr;
  return AssetCast<T>(Assets::Get().WaitEntry(entry_, nullptr));
}
template <class T>
bool Loading<T>::Done() const {
  return entry_ && (entry_->state == detail::AssetEntry::State::Ready ||
                    entry_->state == detail::AssetEntry::State::Failed);
}

}  // namespace kavel
