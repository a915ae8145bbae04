/*
 * Makes copies that start inactive by switching the source off around Object::Copy, then restores
 * its own flag, so an inactive source stays inactive.
 */
#include "engine/data/inactive_copy.h"

namespace kavel {

Object* CopyInactive(Object& original, Object* parent) {
  bool was = original.ActiveSelf();
  original.SetActive(false);
  Object* copy = Object::Copy(original, parent);
  original.SetActive(was);
  return copy;
}

Object* InstantiateInactive(const Template& stored, Object* parent) {
  Object* root = stored.Root();
  return root ? CopyInactive(*root, parent) : nullptr;
}

}  // namespace kavel
