#pragma once
// Copies that stay inactive until the caller has set them up: each is made while its original is switched
// off (and switched back after), so that nothing in the copy wakes before it is placed and activated.
#include "engine/data/template.h"
#include "engine/scene/object.h"

namespace kavel {

/// A copy of `original` under `parent` (the scene's root when null), left inactive.
Object* CopyInactive(Object& original, Object* parent = nullptr);
/// The same for a template's stored tree; null when the tree is gone.
Object* InstantiateInactive(const Template& stored, Object* parent = nullptr);

}  // namespace kavel
