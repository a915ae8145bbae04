/*
 * Reacts to a dropped object by changing what the scene shows and then firing events. Planting
 * leaves the dropped object alone; the other handlers hide it first. The two that track progress
 * read it from the active state of their listed objects rather than from a counter, so showing or
 * hiding those objects elsewhere changes what the next drop does.
 */
#include "puzzles/drop/drop_reactions.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
void Hide(const Ref<Object>& o) {
  if (o) o->SetActive(false);
}
}  // namespace

// ---- DropHandler ----

void DropHandler::HandleDroppedObject(Ref<Object> dropped, const Finger&) {
  Hide(dropped);
  onDrop();
}

KAVEL_COMPONENT(DropHandler) {
  FIELD(onDrop);
  OPERATION(HandleDroppedObject);
}

// ---- ActivateOnDrop ----

void ActivateOnDrop::ActivateGameObject(Ref<Object> dropped, const Finger&) {
  Hide(dropped);
  // A snapshot: showing a stage may run stage data that changes the list.
  const std::vector<Ref<Object>> stages = objects;
  auto shown =
      std::find_if(stages.begin(), stages.end(), [](const Ref<Object>& o) { return o && o->ActiveSelf(); });
  Ref<Object> existing;
  bool complete = true;
  if (shown == stages.end()) {
    if (!stages.empty() && stages[0]) stages[0]->SetActive(true);
    complete = stages.size() == 1;
  } else {
    existing = *shown;
    bool revealed = false;
    // Reveals one inactive stage per drop, and finding a second one means the set is unfinished.
    // With A shown and B and C hidden, a drop shows B and stops at C; the next shows C and
    // completes. Null entries are skipped.
    for (auto it = shown + 1; it != stages.end(); ++it) {
      const Ref<Object>& o = *it;
      if (!o || o->ActiveSelf()) continue;
      if (!revealed) {
        o->SetActive(true);
        revealed = true;
      } else {
        log::Info("{} is still not active", o->Name());
        complete = false;
        break;
      }
    }
  }
  if (deactivateExisting) Hide(existing);
  onAttach();
  if (complete) {
    log::Info("All activated!");
    onComplete();
  }
}

KAVEL_COMPONENT(ActivateOnDrop) {
  FIELD(objects);
  FIELD(deactivateExisting);
  FIELD(onAttach);
  FIELD(onComplete);
  OPERATION(ActivateGameObject);
}

// ---- AttachOnDrop ----

void AttachOnDrop::AttachGameObject(Ref<Object> dropped, const Finger&) {
  const std::string name = dropped ? dropped->Name() : std::string();
  Hide(dropped);
  const std::vector<Ref<Object>> all = attachments;
  if (dropped) {
    for (const Ref<Object>& a : all) {
      if (a && a->Name() == name) {
        a->SetActive(true);
        break;
      }
    }
  }
  onAttach();
  // Tests the live list after onAttach, so changes its handlers make count. A null entry blocks
  // completion, and an empty list completes on every drop.
  if (std::all_of(attachments.begin(), attachments.end(),
                  [](const Ref<Object>& a) { return a && a->ActiveSelf(); }))
    onComplete();
}

KAVEL_COMPONENT(AttachOnDrop) {
  FIELD(attachments);
  FIELD(onAttach);
  FIELD(onComplete);
  OPERATION(AttachGameObject);
}

// ---- PlantOnDrop ----

void PlantOnDrop::PlantGameObject(Ref<Object>, const Finger&) {
  if (enabled()) onPlant();
}

KAVEL_COMPONENT(PlantOnDrop) {
  FIELD(onPlant);
  OPERATION(PlantGameObject);
}

}  // namespace kavel
