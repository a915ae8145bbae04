#pragma once
// The game's rule for going from one virtual camera to the next, and the camera sizing components.
//
// The rule, asked at every change of live camera: a camera that belongs to another zone than the last is
// cut to; else a camera with a CameraOverrideBlend is reached by its own ease-in-out blend; else the
// default blend is used. The last zone lives for the whole run, so that the first camera of a stage in
// another zone is cut to.
#include <string>

#include "engine/camera/confiner.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// On a virtual camera's object: the zone the camera belongs to. The first one made installs the rule.
class CameraCutBetweenZones : public Component {
 public:
  Ref<Object> cameraZone;  ///< the scene object naming the zone; none belongs to no zone

  /// The zone of the live camera as far as the rule knows (none until a cut or the first change).
  static Object* LastCameraZone() { return lastCameraZone->get(); }
  static void SetLastCameraZone(Object* zone) { *lastCameraZone = zone; }
  /// The rule itself (also installed as the virtual cameras' blend hook).
  static CameraBlend BlendRule(VirtualCamera* from, VirtualCamera* to, const CameraBlend& defaultBlend);

 protected:
  void Awake() override;

 private:
  static inline AppStatic<Ref<Object>> lastCameraZone{Ref<Object>()};
};

/// On a virtual camera's object: the camera is reached by an ease in and out of its own length.
class CameraOverrideBlend : public Component {
 public:
  float blendDuration = 5;  ///< seconds

  CameraBlend GetBlendDefinition() const { return CameraBlend::EaseInOut(blendDuration); }
};

/// A confiner that also caps the zoom: the orthographic size is held down so that the view never grows
/// past a polygon confining shape (any other shape gets no cap, only the confining).
class CameraZoomConfiner2D : public CameraConfiner2D {
 public:
  float zoomFudgeFactor = 0.99f;  ///< the share of the shape the view may fill at most, 0..1
  // Run time: the shape's world size, measured once after each enabling.
  bool hasCachedConfinerBounds = false;
  float confinerBoundsWidth = 0;   ///< world units
  float confinerBoundsHeight = 0;  ///< world units

  void AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float dt) override;

 protected:
  void OnEnable() override { hasCachedConfinerBounds = false; }
};

/// On a virtual camera's object: when enabled, sizes the camera so that `fullWidthUnits` of the world
/// fill the main camera's width.
class FixedWidthCamera : public Component {
 public:
  float fullWidthUnits = 3.5f;  ///< world units across the screen

 protected:
  void OnEnable() override;
};

/// On a virtual camera's object: a developer shortcut. Releasing the space key replaces the live camera
/// by a fresh copy of itself, which snaps onto its target.
class RecenterVcamToTarget : public Component {
 public:
  Ref<VirtualCamera> virtualCamera;  ///< run time: found on the first frame

 protected:
  void Awake() override;
  void Update() override;

 private:
  Routine DestroyAfter(Ref<Object> old, float seconds);
  uint64_t madeInFrame_ = 0;  ///< a copy made this frame must not copy itself again
};

}  // namespace kavel
