#include "journal/sections/animal_thumbnail.h"

#include <algorithm>

#include "engine/data/data_folder.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
AppStatic<Ref<AnimalThumbnail>> g_instance;
AppStatic<std::string> g_workingJson;
}  // namespace

AnimalThumbnail* AnimalThumbnail::Instance() { return g_instance->get(); }
const std::string& AnimalThumbnail::WorkingJson() { return *g_workingJson; }

void AnimalThumbnail::Awake() {
  if (text::TextBase* name = _myName.get()) name->SetText("");
  if (!Instance()) {
    *g_instance = Ref<AnimalThumbnail>(this);
    object().SetName(object().Name() + " (Instance)");
    *g_workingJson = data::DataFolder::Root() + "/" + std::string(AnimalNamePairs::kFileName);
  }
  RefreshName();
}

void AnimalThumbnail::OnDisable() {
  if (Instance() == this) _animalNames.reset();
}

const AnimalNamePairs& AnimalThumbnail::Names() {
  if (!_animalNames) {
    if (_alwaysCopyDefaultJson && data::DataFolder::Exists(AnimalNamePairs::kFileName))
      data::DataFolder::Delete(AnimalNamePairs::kFileName);
    // A missing file gets the empty default first; one that cannot be read is kept aside as damaged and
    // replaced by the default, so nothing is named rather than everything lost.
    _animalNames = AnimalNamePairs::Load();
  }
  return *_animalNames;
}

void AnimalThumbnail::RefreshName() {
  AnimalThumbnail* holder = Instance();
  if (!holder) {
    // The instance was destroyed since: this one takes over the cache.
    *g_instance = Ref<AnimalThumbnail>(this);
    holder = this;
  }
  const auto& names = holder->Names().AnimalNames;
  auto it = std::find_if(names.begin(), names.end(),
                         [&](const AnimalNames& a) { return a.AnimalType == _myAnimal; });
  if (it == names.end()) return;
  if (text::TextBase* name = _myName.get()) name->SetText(it->AnimalName);
  if (ui::Image* image = _myThumbnail.get()) {
    image->sprite = _myNamedSprite;
    image->material = nullptr;
  }
}

KAVEL_COMPONENT(AnimalThumbnail) {
  FIELD(_myAnimal);
  FIELD(_myThumbnail);
  FIELD(_myNamedSprite);
  FIELD(_myName);
  FIELD(_alwaysCopyDefaultJson);
  OPERATION(RefreshName);
}

}  // namespace kavel
