#pragma once
// Virtual cameras: placements that the main camera takes on. Each enabled virtual camera follows its
// target every frame; the live one (the highest priority among the enabled, the most recently enabled on
// a tie) lends the main camera its position, rotation and orthographic size, in the cameras phase, after
// the late updates.
//
// Each frame a virtual camera runs its pipeline: the body stage (the follow), then the aim, shake and
// final stages. After each stage every enabled CameraExtension on the camera's object (in component
// order) may change the view the camera hands on: the confiner, group framing and the shake listener are
// such extensions.
//
// A change of live camera blends from where the main camera stood to the new camera's state. The blend
// is the default one (the CameraBlendSettings on the main camera's object; a cut without one), unless the
// global blend hook, asked at every change, returns another. The first camera of the run has no view to come
// from and is always cut to.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

KAVEL_ENUM(CameraBlendStyle, Cut, EaseInOut, EaseIn, EaseOut, Linear)

/// How the main camera goes from one virtual camera to the next.
struct CameraBlend : Record {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 2;  ///< seconds; 0 or less is a cut

  static CameraBlend Cut() { return {{}, CameraBlendStyle::Cut, 0}; }
  static CameraBlend EaseInOut(float seconds) { return {{}, CameraBlendStyle::EaseInOut, seconds}; }
  bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0); }
  /// The share of the way to the new camera after `elapsed` seconds, 0..1.
  float Weight(float elapsed) const;
  bool operator==(const CameraBlend& o) const { return style == o.style && time == o.time; }
};

/// What a virtual camera hands the main camera: where it stands and what its lens shows.
struct CameraView {
  glm::vec3 position{0, 0, -10};
  glm::quat rotation{1, 0, 0, 0};
  float orthographicSize = 5;  ///< half the view's height, world units
  bool orthographic = true;    ///< the main camera's lens
  float aspect = 16.f / 9.f;   ///< width over height of the main camera's view
  /// Half the view's width and height in world units (orthographic).
  glm::vec2 HalfExtents() const { return {orthographicSize * aspect, orthographicSize}; }
};

/// The pipeline's stages, in the order they run each frame.
enum class CameraStage { Body, Aim, Shake, Final };

class VirtualCamera;

/// A component beside a virtual camera that takes part in its pipeline. Not registered itself: the kinds
/// that derive from it are.
class CameraExtension : public Component {
 public:
  /// Called after each stage of the camera's pipeline, every frame the camera is enabled. `dt`: seconds.
  virtual void AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float dt) = 0;
};

/// Asked at every change of live camera: the camera going (null when there is none, or it is gone), the
/// camera coming, and the default blend; returns the blend to use.
using CameraBlendHook =
    std::function<CameraBlend(VirtualCamera* from, VirtualCamera* to, const CameraBlend& defaultBlend)>;

/// On the main camera's object: the blend used when the hook leaves the default alone.
class CameraBlendSettings : public Component {
 public:
  CameraBlend defaultBlend;
};

class VirtualCamera : public Component {
 public:
  int priority = 10;  ///< the highest among the enabled virtual cameras is live
  /// Followed each frame; none leaves the virtual camera where its object stands.
  Ref<Object> follow;
  /// Where the camera stands from the target, world units (the camera looks along +z, so z is negative).
  glm::vec3 followOffset{0, 0, -10};
  /// Seconds in which the camera closes 99 % of its gap to a still target, per axis; 0 keeps up at once.
  glm::vec3 damping{1, 1, 1};
  /// World units, width and height: the target (plus offset) may wander this box around the camera's
  /// position without moving it. Zero follows every move.
  glm::vec2 deadZone{0, 0};
  float orthographicSize = 5;  ///< half the view's height, world units

  /// The live virtual camera, or null when none is enabled.
  static VirtualCamera* Live();
  bool IsLive() const { return Live() == this; }
  /// Jumps to the target at once, with no damping (the next follow starts from there).
  void SnapToTarget();
  void SetPriority(int p) { priority = p; }
  /// The state at the end of this frame's pipeline (before the camera first runs: its placement now).
  CameraView State() const;

  /// Installs the one global blend hook (an empty function removes it). It lasts until the App ends.
  static void SetBlendHook(CameraBlendHook hook);
  static bool HasBlendHook();
  /// Whether the main camera is blending between two virtual cameras now.
  static bool IsBlending();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  void Follow(float dt);
  void RunPipeline(float dt);
  glm::vec3 Desired() const;

  uint64_t enabledOrder_ = 0;
  bool snap_ = true;          ///< the next follow jumps to the target
  glm::vec3 lastDesired_{0};  ///< the target plus offset at the last follow
  ThingId lastTarget_;
  bool hasState_ = false;
  CameraView state_;
};

}  // namespace kavel
