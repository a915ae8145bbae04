#pragma once
// What a game holds at one moment, counted for leak checks: a game played through again and again must
// come back to the same counts, or something grows with every round.
#include <fmt/format.h>

#include <cstddef>
#include <string>

#include "engine/data/assets.h"
#include "engine/render/texture.h"
#include "engine/scene/app.h"
#include "engine/tween/tween.h"

namespace kavel::dev {

/// Game seconds a round of a walk is left alone before it is counted.
inline constexpr double kRoundSettleSeconds = 5;

struct Tally {
  size_t objects = 0;   ///< live objects, in every scene (templates and inactive ones too)
  int tweens = 0;       ///< tweens running
  int textures = 0;     ///< textures in memory, wherever they are held
  size_t routines = 0;  ///< routines running
  size_t assets = 0;    ///< assets the loader holds (it may keep some for later; not compared)

  /// Whether the counts that must not grow from one round to the next are the same.
  bool SameAs(const Tally& o) const {
    return objects == o.objects && tweens == o.tweens && textures == o.textures && routines == o.routines;
  }
  std::string Describe() const {
    return fmt::format("objects {}, tweens {}, textures {}, routines {}, assets {}", objects, tweens,
                       textures, routines, assets);
  }
};

inline Tally Count(App& app) {
  Tally t;
  t.objects = app.ObjectCount();
  t.tweens = tween::ActiveCount();
  t.textures = Texture::LiveCount();
  t.routines = app.RoutineCount();
  t.assets = Assets::Get().Count();
  return t;
}

}  // namespace kavel::dev
