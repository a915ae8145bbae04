#pragma once
// A layer of dust on the interface that the finger wipes away. At its start the dust image gets its own
// copy of its picture; wherever a finger moves, the alpha of the brush picture is taken off the pixels
// under it, a brush-sized block at a time. Strokes that clear much at once throw up a puff of dust (at
// most one every `minimumMoveTime` seconds). When 97.5 % of the pixels that showed at the start are
// clear, the rest fades out in a quarter of a second and `onComplete` is told, once.
//
//   - name: Table Dust
//     RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
//     Image: {sprite: art/supper/table_dust, raycastTarget: false}
//     WipeDust:
//       dust: .
//       brushTexture: art/supper/brush
//       dustTemplate: templates/supper/dust-puff
//       onStart: ["/Hint SetActive false"]
//       onComplete: ["/Story:StateMachine TriggerByLabel Wiped"]
//     FingerEvents: {ignoreStartedOverGui: false, onUpdate: [".:WipeDust HandleFingerUpdate"]}
//
// The brush is a picture of its own sheet (its PNG is the texture), whose alpha is taken off at each
// finger update: a soft round one wipes softly. The dust template's particle system stops by itself (not
// looping) with `stopAction: Callback`: each puff is then destroyed with its holder. `onPercentageWiped`
// tells the progress to anything that takes a float. A finger farther from the dust than half the brush
// is not heard, so the finger updates of the whole screen may be bound to it; one that reaches the dust
// from the left or below wipes along its edge.
#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "engine/data/template.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"
#include "engine/ui/image.h"
#include "engine/ui/image_eraser.h"

namespace kavel {

class WipeDust : public Component {
 public:
  Ref<ui::Image> dust;                            ///< the dust layer, drawn from a sprite
  std::shared_ptr<render::Texture> brushTexture;  ///< its alpha is what a stroke takes off
  TemplateRef dustTemplate;                       ///< the puff thrown up by a quick stroke; may be empty
  float minimumMoveTime = 0.1f;                   ///< seconds between two puffs
  EventList<> onStart;                            ///< the first pixels cleared
  EventList<float> onPercentageWiped;             ///< progress, 0..100 percent of the goal
  EventList<> onComplete;

  // Run-time state, made at the start.
  std::shared_ptr<render::Texture> tex;  ///< the working copy of the dust's picture
  int maxX = 0, maxY = 0;                ///< its width and height, pixels
  int width = 0, height = 0;             ///< the brush's size, pixels
  glm::ivec2 hVector{0};                 ///< half the brush's size (integer halves)
  std::vector<Color> brushColors;        ///< the brush's pixels, row by row from the bottom
  int wipingGoal = 0;                    ///< pixels to clear: 97.5 % of those that showed, rounded down
  int totalColoured = 0;                 ///< pixels cleared so far
  float lastDust = 0;                    ///< game seconds at the last puff
  bool completed = false;
  glm::vec2 lastFingerPosition{0};  ///< screen pixels
  glm::vec2 screenPosition{0};      ///< screen pixels

  static constexpr int kGoalPerMille = 975;
  static constexpr float kLargeClearing = 0.03f;  ///< share of the brush's area that makes a puff
  static constexpr float kFadeSeconds = 0.25f;

  /// Bound to the finger updates over the dust.
  void HandleFingerUpdate(const Finger& finger);
  /// Makes the working copy and reads the brush; logs an error and leaves the dust be without a picture.
  void CreateMaskTexture();
  /// A screen point (pixels) to a pixel of the copy. Points left of or below the image come to its edge.
  glm::ivec2 TextureSpaceCoord(glm::vec2 screen) const;
  /// Wipes the brush centred on a pixel of the copy; true when it cleared more than 3 % of its area.
  bool UpdateMask(glm::ivec2 point);
  /// Throws up a puff at a point of the screen (pixels).
  void ThrowUpDust(glm::vec3 point);
  void CalculateWipingGoal();

 protected:
  void Start() override { CreateMaskTexture(); }

 private:
  /// A screen point in the copy's pixels, unclamped; none without a copy or a rectangle.
  std::optional<glm::vec2> Texel(glm::vec2 screen) const;
  ui::WipeBrush brush_;
  std::shared_ptr<Template> puff_;
};

}  // namespace kavel
