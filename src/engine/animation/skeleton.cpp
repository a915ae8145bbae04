/*
 * Looks bones up by walking the tree below the top object, and keeps their local transforms so
 * that a pose can be put back. Each lookup walks afresh, so it sees bones added or renamed since;
 * ResetPose instead goes through the list that RecordRestPose last filled, first on Awake.
 */
#include "engine/animation/skeleton.h"

#include <map>

#include "engine/scene/log.h"

namespace kavel {

Object* Skeleton::Top() const {
  Object* top = root.get();
  return top ? top : &object();
}

std::vector<Object*> Skeleton::Bones() const {
  std::vector<Object*> out;
  Top()->ForEachInTree([&](Object& o) { out.push_back(&o); });
  return out;
}

Object* Skeleton::FindBone(std::string_view name) const {
  Object* found = nullptr;
  Top()->ForEachInTree([&](Object& o) {
    // The walk runs on after a match, so the test on found is what keeps the first one.
    if (!found && o.Name() == name) found = &o;
  });
  return found;
}

void Skeleton::RecordRestPose() {
  rest_.clear();
  for (Object* bone : Bones()) {
    const Transform& t = bone->transform();
    rest_.push_back({bone, t.localPosition(), t.localRotation(), t.localScale()});
  }
}

void Skeleton::ResetPose() {
  for (const Rest& r : rest_) {
    Object* bone = r.bone.get();
    // A bone that no longer exists is skipped and the others are still restored.
    if (!bone) continue;
    bone->transform().SetLocalPosition(r.position);
    bone->transform().SetLocalRotation(r.rotation);
    bone->transform().SetLocalScale(r.scale);
  }
}

void Skeleton::Awake() {
  RecordRestPose();
  // A bone that shares its name with an earlier one can never be found by it: say so once, here.
  std::map<std::string, int, std::less<>> seen;
  for (Object* bone : Bones())
    if (++seen[bone->Name()] == 2)
      log::Warning("{}: two bones are named \"{}\"; the name finds the first, {}", Path(), bone->Name(),
                   FindBone(bone->Name())->Path());
}

KAVEL_COMPONENT(Skeleton) {
  FIELD(root);
  OPERATION(ResetPose);
  OPERATION(RecordRestPose);
}

}  // namespace kavel
