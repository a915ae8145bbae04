// The promises, opened on its own: the welcome is read while the night song's notes gather on the stave
// in the sky, on the rows of the notes heard. Each promise in turn fades in, misty, while its words are
// read; a touch on it then does nothing, until it has come into focus. The walk lingers by the first one
// until it is told again what to do, touches a note, which bursts, and keeps each promise with a touch (a
// second touch as it flies keeps it no more than once). Each flies to its place, where its sign stays:
// the land glows on the hills, a bright star shines, Abram is warm. Then the ending is read.
#include <algorithm>
#include <string>
#include <vector>

#include "behaviours/light/light_color_controller.h"
#include "engine/physics/colliders.h"
#include "engine/tween/tween.h"
#include "kavel-dev/walks/common.h"
#include "minigames/stave/music_note_spawner.h"
#include "minigames/stave/promise_remembered.h"

namespace kavel::dev {
namespace {

MusicNoteSpawner* Stave(Player& player) {
  Object* o = walk::InStage(player, "Stave");
  return o ? o->GetComponent<MusicNoteSpawner>() : nullptr;
}

/// A note resting in its place on the stave (its flight over), still whole; null when none is.
MusicalNote* RestingNote(Player& player) {
  MusicNoteSpawner* stave = Stave(player);
  if (!stave) return nullptr;
  for (const Ref<MusicalNote>& n : stave->notes) {
    MusicalNote* note = n.get();
    if (note && !note->Evaporating() && tween::CountOf(note->object()) == 0) return note;
  }
  return nullptr;
}

/// Whether every note on the stave sits on the line of its pitch, in its column, once its flight is over.
bool NotesOnTheirLines(Player& player, std::string& wrong) {
  MusicNoteSpawner* stave = Stave(player);
  if (!stave) return false;
  for (const Ref<MusicalNote>& n : stave->notes) {
    MusicalNote* note = n.get();
    if (!note || tween::CountOf(note->object()) != 0) continue;
    const glm::vec3 at = note->transform().position();
    const glm::vec3 place = stave->NotePlace(note->noteIndex, note->noteSequence);
    if (glm::distance(glm::vec2(at), glm::vec2(place)) > 0.01f) {
      wrong = fmt::format("a note of row {} rests at ({:.2f}, {:.2f}), not ({:.2f}, {:.2f})", note->noteIndex,
                          at.x, at.y, place.x, place.y);
      return false;
    }
  }
  return true;
}

/// Whether the promise shows clear: fully in focus and taking touches.
bool InFocus(Object& promise) {
  auto* focus = promise.GetComponent<LightColorController>();
  auto* box = promise.GetComponent<BoxCollider2D>();
  return focus && box && box->enabled() && focus->timeValue() >= 1;
}

/// Keeps one promise: reads its words while it fades in, touches it too soon (nothing happens), waits
/// for it to come into focus (and, for the first, lingers until told again), touches a note on the way,
/// and touches the promise, twice, and waits for its sign at its place.
bool Keep(Player& player, const std::string& name, const std::string& place, bool linger) {
  Object* found = walk::InStage(player, "Promises/" + name + " Promise");
  if (!found) {
    player.Fail("no " + name + " promise in the sky");
    return false;
  }
  Ref<Object> promise(found);
  auto* remembered = found->GetComponent<PromiseRemembered>();
  const std::string told = name + " Told";
  if (!player.WaitFor([&] { return walk::InStage(player, told) != nullptr; }, 3, "the " + name + " words"))
    return false;
  player.Wait(0.5);
  player.Shot("promises-" + name + "-misty");
  // Misty, it takes no finger.
  player.TapObject(*found);
  player.Wait(0.3);
  if (!promise || remembered->LockingIn()) {
    player.Fail("the " + name + " promise was kept before it came into focus");
    return false;
  }
  if (!walk::ReadNarration(player, told, 1)) return false;
  if (!player.WaitFor([&] { return InFocus(*promise); }, 3, "the " + name + " promise to come into focus"))
    return false;
  player.Shot("promises-" + name + "-focus");
  const std::string keep = "Keep " + name;
  if (!walk::InStage(player, keep + "/Hand/Pointer")) {
    player.Fail("no hand points at the " + name + " promise");
    return false;
  }
  if (linger) {
    // A child who does nothing is told again, and the promise waits for it.
    player.Wait(6);
    if (!walk::ReadNarration(player, keep + "/Hint", 1, "promises-hint")) return false;
    if (!promise || !InFocus(*promise)) {
      player.Fail("the promise went while the child lingered");
      return false;
    }
  }

  // A note on the stave, touched, bursts and leaves it. The note seen may be popped while the child
  // reaches for it: then it looks again.
  MusicalNote* note = nullptr;
  for (int tries = 0; tries < 4 && !note; ++tries) {
    if (!player.WaitFor([&] { return RestingNote(player) != nullptr; }, 8, "a note to rest on the stave"))
      return false;
    note = RestingNote(player);
  }
  if (!note) {
    player.Fail("the notes on the stave went before a finger could reach one");
    return false;
  }
  Ref<MusicalNote> touched(note);
  player.TapObject(note->noteRenderer->object());
  if (touched && !touched->Evaporating()) {
    player.Fail("a touched note did not burst");
    return false;
  }
  const std::vector<Ref<MusicalNote>>& left = Stave(player)->notes;
  if (std::find(left.begin(), left.end(), touched) != left.end()) {
    player.Fail("a burst note stayed on the stave");
    return false;
  }
  player.Wait(0.15);
  player.Shot("promises-note-burst");
  if (!player.WaitFor([&] { return !touched; }, 2, "the burst note to fade away")) return false;

  if (!promise || !InFocus(*promise)) {
    player.Fail("the " + name + " promise is not in focus any more");
    return false;
  }
  player.TapObject(*promise);
  if (!remembered->LockingIn()) {
    player.Fail("a touch on the " + name + " promise did not keep it");
    return false;
  }
  player.Wait(0.2);
  player.Shot("promises-" + name + "-flying");
  if (promise) player.TapObject(*promise);  // a second touch as it flies
  const std::string sign = "Targets/" + place + "/Kept";
  if (!player.WaitFor([&] { return !promise && walk::InStage(player, sign); }, 2,
                      "the " + name + " promise to arrive at its place"))
    return false;
  player.Say("the " + name + " promise is kept");
  return true;
}

}  // namespace

KAVEL_WALK_FROM("promises", promises, "promises") {
  using namespace walk;
  if (!EnterStage(player, "", "promises-start")) return;
  if (StageName(player) != "Promises") return player.Fail("the promises scene shows " + StageName(player));
  if (!ReadNarration(player, "Welcome", 2, "promises-welcome")) return;

  // The song's notes gather on their lines as they are heard.
  if (!player.WaitFor([&] { return Stave(player) && Stave(player)->notes.size() >= 3; }, 12,
                      "three notes of the song on the stave"))
    return;
  player.Wait(1.2);
  std::string wrong;
  if (!NotesOnTheirLines(player, wrong)) return player.Fail(wrong);
  player.Shot("promises-stave");

  if (!Keep(player, "Land", "Land Place", true)) return;
  if (!Keep(player, "Family", "Star Place", false)) return;
  if (!Keep(player, "Blessing", "Abram Place", false)) return;
  for (const char* sign : {"Targets/Land Place/Kept", "Targets/Star Place/Kept", "Targets/Abram Place/Kept"})
    if (!InStage(player, sign)) return player.Fail(std::string(sign) + " went out");

  if (!ReadNarration(player, "End", 2, "promises-end")) return;
  player.Wait(0.5);
  player.Shot("promises-all-kept");
}

}  // namespace kavel::dev
