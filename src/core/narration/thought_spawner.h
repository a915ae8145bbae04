#pragma once
// Floating thoughts in time with a song: "Truth:..." and "Lie:..." markers (bound from a receiver's
// callbackWithMarker) each send a copy of the thought template hopping to its side of the screen, with
// the next line of its list.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"

namespace kavel {

class ThoughtSpawner : public Component {
 public:
  static constexpr float kJumpSeconds = 3;  ///< the hop to the thought's place
  static constexpr float kJumpHeight = 1;   ///< world units

  std::vector<std::string> truths;  ///< keys of table "Dialogue", used in turn
  std::vector<std::string> lies;    ///< keys of table "Dialogue", used in turn
  TemplateRef thoughtTemplate;      ///< a world text to copy for each thought
  int truthIndex = 0;               ///< run time: the next truth
  int lieIndex = 0;                 ///< run time: the next lie

  /// "Lie:..." spawns the next lie, "Truth:..." the next truth; other names do nothing.
  void HandleStudioMarker(std::string name);
  /// Each spawns nothing when its list is empty.
  void SpawnTruth();
  void SpawnLie();

 private:
  /// The copy made, or null. `index` moves on by one, wrapping, and never leaves the list.
  Object* Spawn(const std::vector<std::string>& keys, int& index, glm::vec2 viewport);

  std::shared_ptr<Template> stored_;  ///< the template, once loaded
};

}  // namespace kavel
