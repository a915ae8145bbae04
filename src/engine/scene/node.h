#pragma once
// A parsed tree of stage data: scalars, sequences and maps, each knowing the file and line it came from.
// The data folder makes these from YAML; field loading reads them.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavel {

class Node {
 public:
  enum class Kind { Null, Scalar, Sequence, Map };

  Node() = default;
  static Node Scalar(std::string value, std::shared_ptr<const std::string> file = {}, int line = 0);
  static Node Sequence(std::shared_ptr<const std::string> file = {}, int line = 0);
  static Node Map(std::shared_ptr<const std::string> file = {}, int line = 0);
  /// A null that still knows where it was written, for messages about it.
  static Node Null(std::shared_ptr<const std::string> file, int line);

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsScalar() const { return kind_ == Kind::Scalar; }
  bool IsSequence() const { return kind_ == Kind::Sequence; }
  bool IsMap() const { return kind_ == Kind::Map; }
  /// The scalar's text ("" for anything else).
  const std::string& Text() const { return scalar_; }
  /// True when the scalar was quoted in the source, so "true" stays a string.
  bool quoted = false;

  // Sequences.
  const std::vector<Node>& Items() const { return items_; }
  std::vector<Node>& Items() { return items_; }
  size_t Size() const { return kind_ == Kind::Map ? entries_.size() : items_.size(); }

  // Maps keep the order of their keys.
  const std::vector<std::pair<std::string, Node>>& Entries() const { return entries_; }
  std::vector<std::pair<std::string, Node>>& Entries() { return entries_; }
  const Node* Find(std::string_view key) const;
  Node* Find(std::string_view key);
  void Set(std::string key, Node value);
  bool Remove(std::string_view key);

  const std::string& File() const;
  int Line() const { return line_; }
  /// "file:line" for messages.
  std::string Where() const;

 private:
  Kind kind_ = Kind::Null;
  std::string scalar_;
  std::vector<Node> items_;
  std::vector<std::pair<std::string, Node>> entries_;
  std::shared_ptr<const std::string> file_;
  int line_ = 0;
};

}  // namespace kavel
