#include "minigames/stave/music_note_spawner.h"

#include <exception>

#include "engine/data/inactive_copy.h"
#include "engine/physics/colliders.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/text/localisation.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
constexpr const char* kDialogueTable = "Dialogue";
constexpr float kCrashDrop = 5;           ///< world units a crashed note falls
constexpr float kCrashSeconds = 1.5f;     ///< its fall and its fade
constexpr float kCrashTipSeconds = 0.2f;  ///< its turn
constexpr float kCrashMostDegrees = 45;   ///< the largest turn either way
constexpr float kFlightEndScale = 0.5f;   ///< a note sent to a point shrinks to this

/// Ends the tweens that move a note and fade its picture, so that new ones do not fight them.
void KillNoteTweens(MusicalNote& note) {
  tween::Kill(note.object());
  if (SpriteRenderer* picture = note.noteRenderer.get()) {
    tween::Kill(*picture);
    tween::Kill(picture->object());
  }
}
}  // namespace

void MusicNoteSpawner::OnEnable() {
  if (const BoxCollider2D* box = GetComponent<BoxCollider2D>()) {
    const Bounds2D b = box->WorldBounds();
    spawnBounds.center = b.center();
    spawnBounds.size = b.size();
  }
  notes.clear();
}

void MusicNoteSpawner::OnDisable() {
  // A pop still waiting belongs to the notes now going: it must not take those of a later enabling.
  StopAllRoutines();
  for (const Ref<MusicalNote>& n : notes)
    if (MusicalNote* note = n.get()) Object::Destroy(&note->object());
  notes.clear();
}

void MusicNoteSpawner::DropGoneNotes() {
  std::erase_if(notes, [](const Ref<MusicalNote>& n) {
    const MusicalNote* note = n.get();
    return !note || note->object().IsDestroyed();
  });
}

glm::vec3 MusicNoteSpawner::NotePlace(int noteIndex, int column) const {
  const glm::vec2 min = spawnBounds.Min();
  return {min.x + spawnBounds.size.x / kColumns * static_cast<float>(column),
          min.y + spawnBounds.size.y / kRows * static_cast<float>(noteIndex), 0};
}

MusicalNote* MusicNoteSpawner::DoSpawnNote(int noteIndex, bool tweenScale) {
  MusicalNote* original = notePrefab.get();
  if (!original || !IsActiveAndEnabled()) return nullptr;
  DropGoneNotes();
  const int column = static_cast<int>(notes.size());
  const glm::vec3 place = NotePlace(noteIndex, column);

  Object* copy = CopyInactive(original->object(), &object());
  MusicalNote* note = copy->GetComponent<MusicalNote>();
  if (!note) {
    Object::Destroy(copy);
    return nullptr;
  }
  // The note's taps go through the stave's own list, so that whoever listens there in code hears them too
  // (a copied list would keep only the bound calls).
  note->onTapHandler.Clear();
  Ref<MusicNoteSpawner> self(this);
  note->onTapHandler.AddListener(this, [self](Ref<MusicalNote> tapped) {
    if (MusicNoteSpawner* stave = self.get()) stave->onTapNoteHandler(tapped);
  });
  note->noteIndex = noteIndex;
  note->noteSequence = column;
  notes.push_back(note);
  copy->transform().SetLocalPosition(glm::vec3(0));

  if (noteIndex >= 0 && noteIndex < static_cast<int>(noteColours.size())) {
    if (SpriteRenderer* picture = copy->GetComponentInChildren<SpriteRenderer>(true)) {
      Color c = noteColours[static_cast<size_t>(noteIndex)];
      c.w = 0;
      picture->color = c;
      Ref<SpriteRenderer> r(picture);
      tween::Fade(
          picture, [r] { return r ? r->color : Color(0); },
          [r](Color v) {
            if (r) r->color = v;
          },
          1, kGrowSeconds);
    }
    if (tweenScale) {
      // A shape of no size cannot be put in the physics world: the note takes touches once it has grown.
      std::vector<Ref<Collider2D>> touch;
      for (Collider2D* c : copy->GetComponentsInChildren<Collider2D>(true))
        if (c->enabled()) {
          c->SetEnabled(false);
          touch.push_back(c);
        }
      copy->transform().SetLocalScale(glm::vec3(0));
      tween::Scale(*copy, 1.f, kGrowSeconds).OnComplete(copy, [touch] {
        for (const Ref<Collider2D>& c : touch)
          if (Collider2D* collider = c.get()) collider->SetEnabled(true);
      });
    }
  }
  copy->SetActive(true);
  tween::MoveAxis(*copy, 0, place.x, kFlightSeconds).SetEase(Ease::OutBounce);
  tween::MoveAxis(*copy, 1, place.y, kFlightSeconds).SetEase(Ease::InSine);
  minimumPopTime = clock::Time() + minNoteVisibilityTime + kFlightSeconds;
  return note;
}

void MusicNoteSpawner::SpawnNote(int noteIndex) {
  DropGoneNotes();
  if (popExistingNotesOnSpawn || static_cast<int>(notes.size()) >= kCrowded) {
    if (IsActiveAndEnabled()) StartRoutine(Pop());
    popExistingNotesOnSpawn = false;
  }
  DoSpawnNote(noteIndex, true);
}

void MusicNoteSpawner::ClearLyric() {
  if (IsActiveAndEnabled()) StartRoutine(Pop());
}

Routine MusicNoteSpawner::Pop() {
  const double wait = minimumPopTime - clock::Time();
  if (wait > 0) co_await Seconds(wait);
  // Every note on the stave now, those added during the wait included; one that fails to go must not
  // keep the others.
  std::vector<Ref<MusicalNote>> popping;
  popping.swap(notes);
  for (const Ref<MusicalNote>& n : popping) {
    try {
      if (MusicalNote* note = n.get()) note->Evaporate();
    } catch (const std::exception& e) {
      log::Error("{}: a note would not evaporate: {}", Path(), e.what());
    }
  }
}

void MusicNoteSpawner::SetNextLyric(std::string lyricMarker) {
  const size_t colon = lyricMarker.find(':');
  if (colon == std::string::npos) return;
  std::string key = lyricMarker.substr(colon + 1);
  if (const size_t blank = key.find(' '); blank != std::string::npos) key.resize(blank);
  if (key.empty()) return;
  log::Info("Displaying lyric with key {}", key);
  (void)text::Localize(kDialogueTable, key);
  DropGoneNotes();
  if (static_cast<int>(notes.size()) > kLyricPopAbove) popExistingNotesOnSpawn = true;
}

void MusicNoteSpawner::CrashNotes() {
  if (!IsActiveAndEnabled()) return;
  std::vector<Ref<MusicalNote>> crashing;
  crashing.swap(notes);
  for (const Ref<MusicalNote>& n : crashing) {
    MusicalNote* note = n.get();
    if (!note || note->object().IsDestroyed()) continue;
    KillNoteTweens(*note);
    Object& o = note->object();
    Ref<Object> self(&o);
    Tween fall =
        tween::MoveAxis(o, 1, o.transform().position().y - kCrashDrop, kCrashSeconds).SetEase(Ease::InCubic);
    glm::vec3 turn = o.transform().localEulerAngles();
    turn.z += random().Range(-kCrashMostDegrees, kCrashMostDegrees);
    tween::RotateLocal(o, turn, kCrashTipSeconds);
    auto destroy = [self] {
      if (Object* gone = self.get()) Object::Destroy(gone);
    };
    if (SpriteRenderer* picture = note->noteRenderer.get()) {
      Ref<SpriteRenderer> r(picture);
      tween::Fade(
          picture, [r] { return r ? r->color : Color(0); },
          [r](Color v) {
            if (r) r->color = v;
          },
          0, kCrashSeconds)
          .SetEase(Ease::InCubic)
          .OnComplete(&o, destroy);
    } else {
      fall.OnComplete(&o, destroy);
    }
  }
}

void MusicNoteSpawner::TransitionNoteToPoint(glm::vec3 target, float duration) {
  DropGoneNotes();
  if (notes.empty()) DoSpawnNote(0, false);
  if (notes.empty()) return;
  MusicalNote* note = notes.front().get();
  notes.erase(notes.begin());
  if (!note) return;
  // A note still on its way in has moves of its own running along the same axes.
  KillNoteTweens(*note);
  Object& o = note->object();
  Ref<Object> self(&o);
  tween::MoveAxis(o, 0, target.x, duration).SetEase(Ease::InOutBack).OnComplete(&o, [self] {
    if (Object* gone = self.get()) Object::Destroy(gone);
  });
  tween::MoveAxis(o, 1, target.y, duration).SetEase(Ease::InBack);
  tween::Scale(o, kFlightEndScale, duration).SetEase(Ease::InQuart);
}

void MusicNoteSpawner::RemoveNote(Ref<MusicalNote> note) { std::erase(notes, note); }

KAVEL_RECORD(StaveBox) {
  FIELD(center);
  FIELD(size);
}

KAVEL_COMPONENT(MusicNoteSpawner) {
  FIELD(notePrefab);
  FIELD(noteColours);
  FIELD(minNoteVisibilityTime);
  FIELD(onTapNoteHandler);
  FIELD(spawnBounds);
  FIELD(minimumPopTime);
  FIELD(notes);
  FIELD(popExistingNotesOnSpawn);
  OPERATION(SpawnNote);
  OPERATION(DoSpawnNote);
  OPERATION(SetNextLyric);
  OPERATION(ClearLyric);
  OPERATION(CrashNotes);
  OPERATION(TransitionNoteToPoint);
  OPERATION(RemoveNote);
}

}  // namespace kavel
