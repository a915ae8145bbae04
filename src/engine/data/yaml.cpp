/*
 * Turns YAML text into a Node tree. ParseYaml feeds the parser's events to a Builder, which keeps
 * a stack of the lists and maps still open. Scalars, nulls and aliases enter through Add,
 * containers through Open and Close, and both ways end in Attach, which puts a finished node into
 * its parent or makes it the result. Refusals are thrown and become the error text in ParseYaml.
 */
#include "engine/data/yaml.h"

#include <fmt/format.h>
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <map>
#include <memory>
#include <sstream>

namespace kavel {
namespace {

struct Refused {
  int line;
  std::string message;
};

// Builds Nodes from parser events with an explicit stack, so that depth is ours to limit.
class Builder final : public YAML::EventHandler {
 public:
  explicit Builder(std::shared_ptr<const std::string> file) : file_(std::move(file)) {}

  std::optional<Node> result;

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    Add(Node::Null(file_, Line(mark)), anchor);
  }
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    // Anchors of lists and maps are recorded when they close, so a list holding an alias to itself
    // finds nothing here and is refused.
    auto it = anchors_.find(anchor);
    if (it == anchors_.end()) throw Refused{Line(mark), "an alias refers to a node that is not finished"};
    // Anchor 0 means none, so the copy is not recorded again, yet its full size counts.
    Add(it->second.first, 0, it->second.second);
  }
  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    Node n = Node::Scalar(value, file_, Line(mark));
    // The parser tags quoted (and other non-plain) scalars "!"; plain ones "?".
    n.quoted = tag == "!";
    Add(std::move(n), anchor);
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    Open(Node::Sequence(file_, Line(mark)), anchor);
  }
  void OnSequenceEnd() override { Close(); }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    Open(Node::Map(file_, Line(mark)), anchor);
  }
  void OnMapEnd() override {
    if (stack_.back().keyPending) throw Refused{stack_.back().node.Line(), "a key has no value"};
    Close();
  }

 private:
  // One open list or map. In a map, key and keyLine keep a key that was read while its value is
  // still to come.
  struct Level {
    Node node;
    YAML::anchor_t anchor = 0;
    size_t size = 1;  ///< nodes in this subtree, for alias limits
    bool keyPending = false;
    std::string key;
    int keyLine = 0;
  };

  // yaml-cpp counts lines from 0.
  static int Line(const YAML::Mark& m) { return m.line + 1; }

  // An anchored list of three scalars has size 4, so each alias to it adds 4 to the total, not 1.
  void Count(size_t n) {
    total_ += n;
    if (total_ > kMaxYamlNodes)
      throw Refused{0, fmt::format("the file expands to more than {} nodes (aliases?)", kMaxYamlNodes)};
  }

  void Open(Node n, YAML::anchor_t anchor) {
    // Checked before the push: 64 open levels are accepted, the 65th is refused.
    if (static_cast<int>(stack_.size()) >= kMaxYamlDepth)
      throw Refused{n.Line(), fmt::format("nesting deeper than {} levels", kMaxYamlDepth)};
    // Stops a list or map in key position before its content is read. Attach refuses the other
    // keys that are not scalars, such as a null or an alias to a list.
    if (!stack_.empty() && stack_.back().node.IsMap() && !stack_.back().keyPending)
      throw Refused{n.Line(), "a key must be a plain value, not a list or a map"};
    Count(1);
    stack_.push_back({std::move(n), anchor});
  }

  void Close() {
    Level done = std::move(stack_.back());
    stack_.pop_back();
    // Copied for later aliases before the node moves into its parent; size includes the children
    // by now.
    if (done.anchor) anchors_[done.anchor] = {done.node, done.size};
    if (!stack_.empty()) stack_.back().size += done.size;
    Attach(std::move(done.node));
  }

  // `size` counts the nodes of an aliased subtree, which is copied whole.
  void Add(Node n, YAML::anchor_t anchor, size_t size = 1) {
    Count(size);
    if (anchor) anchors_[anchor] = {n, size};
    if (!stack_.empty()) stack_.back().size += size;
    Attach(std::move(n));
  }

  void Attach(Node n) {
    if (stack_.empty()) {
      result = std::move(n);
      return;
    }
    Level& top = stack_.back();
    if (top.node.IsSequence()) {
      top.node.Items().push_back(std::move(n));
      return;
    }
    // A map's nodes arrive as key, value, key, value; keyPending tells whose turn it is.
    if (!top.keyPending) {
      if (!n.IsScalar()) throw Refused{top.node.Line(), "a key must be a plain value"};
      if (top.node.Find(n.Text()))
        throw Refused{n.Line(), fmt::format("the key \"{}\" appears twice", n.Text())};
      top.key = n.Text();
      top.keyLine = n.Line();
      top.keyPending = true;
      return;
    }
    // Messages about a value name its key's line: a block value starts on the line after.
    Node value = Relined(std::move(n), top.keyLine);
    top.node.Entries().emplace_back(std::move(top.key), std::move(value));
    top.keyPending = false;
  }

  Node Relined(Node n, int line) {
    Node out;
    switch (n.kind()) {
      case Node::Kind::Null:
        return Node::Null(file_, line);
      case Node::Kind::Scalar:
        out = Node::Scalar(n.Text(), file_, line);
        out.quoted = n.quoted;
        return out;
      case Node::Kind::Sequence:
        out = Node::Sequence(file_, line);
        out.Items() = std::move(n.Items());
        return out;
      case Node::Kind::Map:
        out = Node::Map(file_, line);
        out.Entries() = std::move(n.Entries());
        return out;
    }
    return n;
  }

  std::shared_ptr<const std::string> file_;
  std::vector<Level> stack_;
  std::map<YAML::anchor_t, std::pair<Node, size_t>> anchors_;
  size_t total_ = 0;
};

}  // namespace

YamlResult ParseYaml(std::string_view text, const std::string& fileName) {
  auto file = std::make_shared<const std::string>(fileName);
  YamlResult out;
  std::istringstream in{std::string(text)};
  try {
    YAML::Parser parser(in);
    Builder builder(file);
    // A text without a document gives a null node, not an error.
    if (!parser.HandleNextDocument(builder)) {
      out.root = Node();
      return out;
    }
    // A separate Builder keeps a second document out of the first result. That document is parsed
    // in full, so a syntax error in it is reported instead of the message below.
    Builder rest(file);
    if (parser.HandleNextDocument(rest)) {
      out.error = fmt::format("{}: a file holds one document; a second begins here", fileName);
      return out;
    }
    // Set last, so root stays empty after a throw.
    out.root = builder.result ? std::move(builder.result) : Node();
  } catch (const Refused& r) {
    out.error = r.line > 0 ? fmt::format("{}:{}: {}", fileName, r.line, r.message)
                           : fmt::format("{}: {}", fileName, r.message);
  } catch (const YAML::Exception& e) {
    // YAML::Exception derives from std::exception, so its handler must come first or the line
    // would be lost.
    out.error = e.mark.is_null() ? fmt::format("{}: {}", fileName, e.msg)
                                 : fmt::format("{}:{}: {}", fileName, e.mark.line + 1, e.msg);
  } catch (const std::exception& e) {
    out.error = fmt::format("{}: {}", fileName, e.what());
  }
  return out;
}

}  // namespace kavel
