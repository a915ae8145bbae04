#pragma once
// Switches a character between its animated form and a rag doll of hinged limbs that the player can drag.
// Stage data arms it (PrepareForRagDoll), and the next finger down on its finger-down component lets the
// character go limp; RagDollOff stands it up again under its animator.
#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/touch/finger_drag.h"

namespace kavel {

class RagDollController : public Component {
 public:
  bool _isRagDoll = false;
  Ref<Animator> _myAnimator;
  /// The limbs: each may carry a Rigidbody2D, a collider and a HingeJoint2D.
  std::vector<Ref<Object>> _allRagDollParts;
  bool _switchDragWithRagDoll = true;  ///< the drag component is on only while it is a rag doll
  Ref<DragRigidbody2D> _dragRigidbody;
  Ref<FingerDown> _fingerDown;
  Ref<Object> NonRagGameObject;  ///< shown in the animated form
  Ref<Object> RagGameObject;     ///< shown in the rag-doll form

  /// Arms it: the next finger down on `_fingerDown` switches the rag doll on.
  void PrepareForRagDoll();
  void RagDollOn();
  void RagDollOff();

 protected:
  void Start() override;

 private:
  void ArmedFingerDown(const Finger& f);
};

}  // namespace kavel
