/*
 * Builds and edits stage data nodes: the factories stamp kind and source position, the entry
 * functions search keys linearly so that their order is kept, and File and Where turn the position
 * into message text.
 */
#include "engine/scene/node.h"

#include <fmt/format.h>

namespace kavel {

Node Node::Scalar(std::string value, std::shared_ptr<const std::string> file, int line) {
  Node n;
  n.kind_ = Kind::Scalar;
  n.scalar_ = std::move(value);
  n.file_ = std::move(file);
  n.line_ = line;
  return n;
}
Node Node::Sequence(std::shared_ptr<const std::string> file, int line) {
  Node n;
  n.kind_ = Kind::Sequence;
  n.file_ = std::move(file);
  n.line_ = line;
  return n;
}
Node Node::Map(std::shared_ptr<const std::string> file, int line) {
  Node n;
  n.kind_ = Kind::Map;
  n.file_ = std::move(file);
  n.line_ = line;
  return n;
}

Node Node::Null(std::shared_ptr<const std::string> file, int line) {
  Node n;
  n.file_ = std::move(file);
  n.line_ = line;
  return n;
}

const Node* Node::Find(std::string_view key) const {
  for (auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}
Node* Node::Find(std::string_view key) {
  for (auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}
void Node::Set(std::string key, Node value) {
  // A null node becomes a map on its first key, so a default Node can be filled directly.
  if (kind_ == Kind::Null) kind_ = Kind::Map;
  // Replacing in place keeps the key unique and leaves its position in the map unchanged.
  if (Node* n = Find(key)) {
    *n = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
}
bool Node::Remove(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

const std::string& Node::File() const {
  // Static, because the returned reference must outlive the call.
  static const std::string none = "<data>";
  return file_ ? *file_ : none;
}
std::string Node::Where() const { return fmt::format("{}:{}", File(), line_); }

}  // namespace kavel
