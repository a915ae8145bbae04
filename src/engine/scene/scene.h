#pragma once
// A scene: a named set of root objects. Several may be open at once (additive); one is active and takes
// new objects. Objects moved to the persistent scene survive scene changes.
#include <string>
#include <vector>

namespace kavel {

class Object;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& Name() const { return name_; }
  /// The scene's place in the scene list (-1 for scenes made at run time and the persistent one).
  int BuildIndex() const { return buildIndex_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<Object*>& Roots() const { return roots_; }

 private:
  friend class Object;
  friend class App;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  std::vector<Object*> roots_;
};

}  // namespace kavel
