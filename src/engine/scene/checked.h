#pragma once
// Indexing that stage data can steer: an index out of range throws, and the engine catches it at the
// callback and logs it with the object's path, so the game goes on.
#include <fmt/format.h>

#include <stdexcept>

namespace kavel {

template <class List>
auto& At(List& list, long long index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw std::out_of_range(fmt::format("index {} is outside a list of {}", index, list.size()));
  return list[static_cast<size_t>(index)];
}

}  // namespace kavel
