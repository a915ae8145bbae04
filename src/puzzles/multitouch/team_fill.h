#pragma once
// The team fill: handles that the player drags into a receptor of their team.
//
//   GodMomentHandle               a draggable piece with a fill amount and a team
//   GodMomentReceptor             a trigger circle of one team; a handle of that team that enters gives its
//                                 fill, which flows in at `fillSpeed` and shows through the fill shader and
//                                 an indicator; the handle is pulled in and can no longer be dragged. Full,
//                                 it closes its input pathways, flashes, and raises onComplete
//   RandomShapedPuzzleController  one handle at random gets the receptor's team; its shape shows in the
//                                 hole
//
// No fill is lost. A handle taken while a fill is still flowing adds to that fill's end value (up to full),
// and a fill stops early only when the handle that started it leaves the circle: another handle passing
// out of it leaves the fill alone.
#include <memory>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/tween/tween.h"

namespace kavel {

class GodMomentHandle : public Component {
 public:
  float fillAmount = 1;  ///< fill it gives, 0..1 of a receptor
  int teamIndex = 0;
  Color emptyColor{1, 1, 1, 1};                       ///< idle colour at fill 0
  Color fillColor{1, 235.f / 255.f, 4.f / 255.f, 1};  ///< idle colour at fill 1
  Color emptyColorHeld{0, 1, 0, 1};                   ///< held, at fill 0
  Color fillColorHeld{0, 1, 1, 1};                    ///< held, at fill 1
  EventList<> onFirstMoved;
  EventList<> onUsed;

  /// World units from its start at which it counts as moved (squared: 2.25).
  static constexpr float kFirstMoveDistance = 1.5f;
  /// Seconds of the slide back to its path's first point.
  static constexpr float kReturnSeconds = 2;

  void UpdateFillIndicator();
  /// Slides the handle back to its path's first point; a finger that takes it anew on the way ends the
  /// slide.
  void ReturnToHome();
  bool Moved() const { return moved_; }
  glm::vec3 StartPosition() const { return start_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  glm::vec3 start_{0};
  bool moved_ = false;
  Tween returning_;
  bool heldWhenSentHome_ = false;  ///< a finger held it when the slide home began
};

class GodMomentReceptor : public Component, public ContactListener2D {
 public:
  KAVEL_NESTED_ENUM(TeamMismatchBehaviour, kIgnoreTeamMismatch, kReturnToHomeOnTeamMismatch)

  int teamIndex = 0;
  float fillProgress = 0;     ///< 0..1
  float fillSpeed = 1;        ///< fill per second; 0 or less fills at once
  Ref<Object> fillIndicator;  ///< scaled to (fill, fill, 1)
  std::vector<Ref<SpriteRenderer>> mySpriteRenderers;
  std::vector<std::shared_ptr<Material>> fillMaterials;  ///< made at start: each renderer's own material
  std::vector<Ref<Object>> inputPathways;                ///< deactivated when full
  Ref<Object> blindingFlash;
  float flashScaleMax = 100;   ///< uniform scale the flash grows to
  float flashDuration = 0.5f;  ///< seconds to grow, and again to shrink
  bool deactivateOnFilled = true;
  TeamMismatchBehaviour teamMismatchBehaviour = TeamMismatchBehaviour::kIgnoreTeamMismatch;
  EventList<> onTeamMismatch;
  EventList<> onComplete;
  bool hasCompleted = false;

  /// Seconds a taken handle takes to be pulled to the receptor.
  static constexpr float kPullSeconds = 1;

  void InitializeUniqueMaterials();
  void UpdateFillIndicator();
  void HandleIncorrectTeam(Ref<GodMomentHandle> handle);
  void TestFill();
  void DoFinish();

  /// Whether a fill is flowing, and the value it flows to.
  bool Filling() const { return fill_.IsActive(); }
  float FillTarget() const { return Filling() ? fillEnd_ : fillProgress; }

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D* other) override;

 protected:
  void OnEnable() override { hasCompleted = false; }
  void Start() override;

 private:
  void StartFill(float end);
  void FillDone();
  void FlashShrunk();

  Tween fill_;
  float fillEnd_ = 0;
  Ref<GodMomentHandle> fillStarter_;  ///< the handle whose entry began the fill that flows now
  Ref<Object> flashParent_;
};

class RandomShapedPuzzleController : public Component {
 public:
  std::vector<Ref<GodMomentHandle>> handles;
  std::vector<std::shared_ptr<Sprite>> shapeSprites;  ///< one per handle
  std::vector<std::shared_ptr<Sprite>> holeSprites;   ///< one per handle
  Ref<GodMomentReceptor> receptor;
  Ref<SpriteRenderer> holeRenderer;

  /// The handle chosen at the last enabling, or -1.
  int Chosen() const { return chosen_; }

 protected:
  void OnEnable() override;

 private:
  int chosen_ = -1;
};

}  // namespace kavel
