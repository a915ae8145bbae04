/*
 * Scrambles a set of tiles, watches each frame for all of them to stand upright, then settles them
 * and shrinks the object away. Enabling resets the flags and starts a scramble; Update holds off
 * while a spin of it is still running, then leads to Complete. The tiles' twists report through
 * OnRotate, which tells the first move and runs the sound; the win is read from the tiles' own
 * angles.
 */
#include "puzzles/wipe/word_puzzle.h"

#include <cmath>

#include "core/actors/avatar_input_controller.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/touch/rotate_gestures.h"

namespace kavel {

void WordPuzzle::Awake() { restScale_ = transform().localScale(); }

void WordPuzzle::OnEnable() {
  // Shown again after it shrank away: it comes back at its own size, and a shrink still pending from
  // the last time must not put it away now.
  tween::Kill(object());
  transform().SetLocalScale(restScale_);
  isCompleted = false;
  hasStarted = false;
  // Paired with the decrement in OnDisable: the two must stay matched or the count drifts.
  AvatarInputController::IncrementPreventCounter();
  RandomiseRotations();
}

void WordPuzzle::OnDisable() { AvatarInputController::DecrementPreventCounter(); }

void WordPuzzle::RandomiseRotations() {
  const unsigned scramble = ++scramble_;
  scrambling_ = 0;
  Ref<WordPuzzle> self(this);
  for (const Ref<Object>& ref : elements) {
    Object* tile = ref.get();
    if (!tile) continue;
    // A tile solved last time had its twist switched off.
    if (auto* rotate = tile->GetComponent<DragRotateAroundPivot>()) rotate->SetEnabled(true);
    // If this ends an earlier spin, its OnKill carries the old scramble number and so leaves the
    // new count alone.
    tween::Kill(*tile);
    float r = random().Range(-180.f, 180.f);
    // Angles too near upright are pushed out to the limit: -4 and 0 become -10, 3 becomes 10.
    if (r > -kNearestScramble && r <= 0)
      r = -kNearestScramble;
    else if (r > 0 && r < kNearestScramble)
      r = kNearestScramble;
    ++scrambling_;
    // However the spin ends (done, killed, or its tile gone) it stops counting; one of an earlier
    // scramble counts no more.
    tween::RotateLocal(*tile, {0, 0, r}, kScrambleSeconds).OnKill(this, [self, scramble] {
      WordPuzzle* p = self.get();
      if (p && p->scramble_ == scramble && p->scrambling_ > 0) --p->scrambling_;
    });
  }
}

float WordPuzzle::SignedAngle(const Object& tile) {
  float z = std::fmod(tile.transform().localEulerAngles().z, 360.f);
  if (z < 0) z += 360;
  // 352 becomes -8, so a tile just short of a full turn is 8 degrees off, not 352.
  if (z >= 180) z -= 360;
  return z;
}

void WordPuzzle::Update() {
  if (isCompleted || Scrambling()) return;
  int tiles = 0;
  for (const Ref<Object>& ref : elements) {
    Object* tile = ref.get();
    if (!tile) continue;
    ++tiles;
    if (std::abs(SignedAngle(*tile)) > threshold) return;
  }
  // With no live tile in the list the puzzle is never solved.
  if (tiles > 0) Complete();
}

void WordPuzzle::DisableAllRotations() {
  for (const Ref<Object>& ref : elements) {
    Object* tile = ref.get();
    if (!tile) continue;
    if (auto* rotate = tile->GetComponent<DragRotateAroundPivot>()) rotate->SetEnabled(false);
    tween::Kill(*tile);
    tween::RotateLocal(*tile, {0, 0, 0}, kSettleSeconds);
  }
}

void WordPuzzle::Complete() {
  log::Info("{}: every word stands upright", Path());
  DisableAllRotations();
  isCompleted = true;
  Ref<WordPuzzle> self(this);
  onComplete();
  if (!self) return;
  if (AudioSource* sound = completionSound.get()) sound->Play();
  Ref<Object> puzzle(&object());
  // The 1 s delay leaves the 0.5 s settling time to finish first.
  tween::Scale(object(), 0.f, kShrinkSeconds).SetDelay(kShrinkDelay).OnComplete(this, [puzzle] {
    if (Object* o = puzzle.get()) o->SetActive(false);
  });
}

void WordPuzzle::OnRotate(float angle) {
  if (angle == 0) return;
  if (!hasStarted) {
    hasStarted = true;
    Ref<WordPuzzle> self(this);
    onFirstMove();
    if (!self) return;
  }
  AudioSource* sound = rotateSound.get();
  if (!sound) return;
  sound->object().SetActive(true);
  // Each turn drops the pending switch-off and starts a new 0.2 s wait, so the sound lasts through
  // a continued twist.
  soundOff_.Kill();
  Ref<AudioSource> source(sound);
  soundOff_ = tween::MakeSequence();
  soundOff_.AppendInterval(kSoundLinger).AppendCallback(this, [source] {
    if (AudioSource* s = source.get()) s->object().SetActive(false);
  });
}

KAVEL_COMPONENT(WordPuzzle) {
  FIELD(elements);
  FIELD(threshold);
  FIELD(rotateSound);
  FIELD(completionSound);
  FIELD(onFirstMove);
  FIELD(onComplete);
  FIELD(isCompleted);
  FIELD(hasStarted);
  OPERATION(OnRotate);
  OPERATION(RandomiseRotations);
  OPERATION(DisableAllRotations);
}

}  // namespace kavel
