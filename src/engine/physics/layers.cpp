/*
 * Keeps one table of 32 layer names for the whole process and turns names into layer numbers and
 * masks, for code and for stage data alike. Table() fills in the fixed names on first use,
 * SetLayerName is the way to change a slot, and every lookup scans that same table. Masks are
 * built through NameToLayer, so a name has to be set before a mask that uses it is built or
 * loaded. A name that is not found is reported together with the known ones and adds no bit.
 */
#include "engine/physics/layers.h"

#include <array>
#include <charconv>

#include "engine/scene/log.h"

namespace kavel {

namespace {
std::array<std::string, kLayerCount>& Table() {
  static std::array<std::string, kLayerCount> names = [] {
    std::array<std::string, kLayerCount> n;
    n[layer::kDefault] = "Default";
    n[layer::kTransparentFX] = "TransparentFX";
    n[layer::kIgnoreRaycast] = "Ignore Raycast";
    n[layer::kWater] = "Water";
    n[layer::kUI] = "UI";
    return n;
  }();
  return names;
}

bool IsBuiltIn(int layer) {
  return layer == layer::kDefault || layer == layer::kTransparentFX || layer == layer::kIgnoreRaycast ||
         layer == layer::kWater || layer == layer::kUI;
}

std::string KnownNames() {
  std::string list;
  for (const std::string& n : Table())
    if (!n.empty()) list += (list.empty() ? "\"" : ", \"") + n + "\"";
  return list;
}
}  // namespace

int NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& t = Table();
  for (int i = 0; i < kLayerCount; ++i)
    if (t[i] == name) return i;
  return -1;
}

const std::string& LayerToName(int layer) {
  static const std::string kNone;
  return layer >= 0 && layer < kLayerCount ? Table()[layer] : kNone;
}

bool SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    log::Error("Layer {} is out of range (0 to {})", layer, kLayerCount - 1);
    return false;
  }
  if (IsBuiltIn(layer)) {
    log::Error("Layer {} is built in as \"{}\" and cannot be renamed", layer, Table()[layer]);
    return false;
  }
  // An empty name finds no layer, so it passes this check and clears the slot; several slots can
  // be unnamed at once. Giving a slot the name it already has is accepted too.
  int other = NameToLayer(name);
  if (other >= 0 && other != layer) {
    log::Error("Layer name \"{}\" is already layer {}", name, other);
    return false;
  }
  Table()[layer] = std::move(name);
  return true;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m = Nothing();
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    if (l < 0) {
      log::Error("No layer is named \"{}\" (known: {})", n, KnownNames());
      continue;
    }
    // The bits add up: "Default" and "Water" give 1 | 16 = 17.
    m.bits |= 1u << l;
  }
  return m;
}

void FieldTraits<LayerMask>::Load(const Node& n, LayerMask& v, LoadContext& ctx) {
  auto one = [&](const Node& item, uint32_t& bits) {
    if (!item.IsScalar()) {
      ctx.Error(item, "expected a layer name");
      return;
    }
    const std::string& s = item.Text();
    int l = NameToLayer(s);
    if (l >= 0) {
      bits |= 1u << l;
      return;
    }
    ctx.Error(item, fmt::format("no layer is named \"{}\" (known: {})", s, KnownNames()));
  };
  if (n.IsNull()) return;
  if (n.IsSequence()) {
    // A list replaces the whole mask, and an empty list gives Nothing. An unknown item is reported
    // and the others still count.
    uint32_t bits = 0;
    for (const Node& item : n.Items()) one(item, bits);
    v.bits = bits;
    return;
  }
  if (!n.IsScalar()) {
    ctx.Error(n, "expected a layer name, a list of layer names, Everything, Nothing or a number");
    return;
  }
  const std::string& s = n.Text();
  if (s == "Everything") {
    v = LayerMask::Everything();
    return;
  }
  if (s == "Nothing") {
    v = LayerMask::Nothing();
    return;
  }
  if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
    // Bits as a number; a layer is never named with a leading digit, so this cannot hide one.
    unsigned long long bits = 0;
    // from_chars stops at the first character it cannot use, so "12abc" leaves end short of the
    // text and is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), bits);
    if (ec != std::errc() || end != s.data() + s.size() || bits > 0xFFFFFFFFull) {
      ctx.Error(n, fmt::format("\"{}\" is not a layer mask (a number from 0 to 4294967295)", s));
      return;
    }
    v.bits = static_cast<uint32_t>(bits);
    return;
  }
  uint32_t bits = 0;
  one(n, bits);
  // A refused name leaves bits at 0, and the mask then keeps the value it had.
  if (bits) v.bits = bits;
}

KAVEL_RECORD(ContactFilter2D) {
  FIELD(useLayerMask);
  FIELD(layerMask);
  FIELD(useTriggers);
}

}  // namespace kavel
