#include "minigames/ascent/tree_of_life_game.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

// Taps beyond requiredLeaves after which the easy ascent switches on.
constexpr int kTapsBeforeEasyAscent = 10;
// The avatar's place across the view, and where height 0 puts it: a tenth of the view below its bottom.
constexpr float kAvatarViewportX = 0.75f;
constexpr float kBelowScreen = 0.1f;
// Energy this close under full counts as full: the leaves' shares, added up in floats, may fall short of
// 100 by a rounding error (a third of it, three times over), and the last leaf must still complete.
constexpr float kFullTolerance = 1e-3f;
// The background rests at its start: while draining below this progress its speed target is 0.
constexpr float kBackgroundRest = 0.1f;
constexpr const char* kIntensity = "Intensity";

float MoveTowards(float from, float to, float maxStep) {
  return from < to ? std::min(from + maxStep, to) : std::max(from - maxStep, to);
}

}  // namespace

float TreeOfLifeGame::EnergyPerLeaf() const {
  // A count below 1 (from stage data, or an easy ascent from 1) would divide by zero or drain the energy.
  return kFullEnergy / static_cast<float>(std::max(requiredLeaves, 1));
}

void TreeOfLifeGame::OnEnable() {
  soundIndex = 0;
  totalTappedLeaves = 0;
  targetBGVelocity = 0;
  hasEverTapped = false;
  hasCompleted = false;
  easyAscent_ = false;
  prompt_.Stop();
  if (tapPrompt) prompt_ = StartRoutine(ShowPromptSoon());
  if (!cameraToUse) cameraToUse = Camera::Main();
  PlaceAvatar();
  if (Animator* found = avatar ? avatar->GetComponentInChildren<Animator>(true) : nullptr)
    avatarAnimator = found;
  warnedNoParameter_ = false;
}

Routine TreeOfLifeGame::ShowPromptSoon() {
  co_await Seconds(kPromptDelay);
  if (!hasEverTapped && tapPrompt) tapPrompt->object().SetActive(true);
}

Camera* TreeOfLifeGame::ViewCamera() {
  // The main camera may come on after the game does (a stage shown before the game scene's camera).
  if (!cameraToUse) cameraToUse = Camera::Main();
  return cameraToUse.get();
}

void TreeOfLifeGame::TapLeaf(Ref<Object> leaf) {
  Object* tapped = leaf.get();
  // Two fingers on one leaf in one frame: the second finds it already on its way out.
  if (leaf.Id() && (!tapped || tapped->IsDestroyed())) {
    log::Info("Game Tap leaf: the leaf is gone already");
    return;
  }
  log::Info("Game Tap leaf");
  hasEverTapped = true;
  if (tapped) Object::Destroy(tapped);

  float energy = totalEnergy + EnergyPerLeaf();
  if (energy >= kFullEnergy - kFullTolerance) energy = kFullEnergy;
  SetEnergy(std::min(energy, kFullEnergy));

  targetFlyPower = 1;
  targetBGVelocity = maxVelocity;
  maintainEnergyUntil = clock::Time() + maintainEnergyDuration;

  if (!easyAscent_ && totalTappedLeaves == requiredLeaves + kTapsBeforeEasyAscent - 1) {
    log::Info("Activating easy ascent mode!");
    easyAscent_ = true;
    maintainEnergyDuration *= 2;
    requiredLeaves = std::max(requiredLeaves * 3 / 4, 1);
  }
  ++totalTappedLeaves;

  if (PulseColour* prompt = tapPrompt.get(); prompt && prompt->object().ActiveInHierarchy())
    prompt->FadeOut();
  prompt_.Stop();

  PlayTapSound();
}

void TreeOfLifeGame::PlayTapSound() {
  AudioSource* source = audioSource.get();
  if (!source || tapSounds.empty()) return;
  if (soundIndex < 0 || soundIndex >= static_cast<int>(tapSounds.size())) soundIndex = 0;
  const std::shared_ptr<AudioClip>& clip = tapSounds[static_cast<size_t>(soundIndex)];
  soundIndex = (soundIndex + 1) % static_cast<int>(tapSounds.size());
  Object* copy = Object::Copy(source->object(), source->object().Parent());
  auto* voice = copy->GetComponent<AudioSource>();
  voice->clip = clip;
  voice->Play();
  // The copy goes when its clip has played. A sequence (not a routine of this game) so that the copy
  // goes even when the game is switched off first; it ends quietly with the copy.
  const float length = clip ? static_cast<float>(clip->Length()) : 0.f;
  Ref<Object> doomed(copy);
  tween::MakeSequence()
      .AppendInterval(length)
      .AppendCallback(copy,
                      [doomed] {
                        if (Object* o = doomed.get()) Object::Destroy(o);
                      })
      .SetOwner(copy);
}

void TreeOfLifeGame::SetEnergy(float newEnergy) {
  totalEnergy = newEnergy;
  if (totalEnergy >= kFullEnergy) {
    hasCompleted = true;
    onComplete();
    if (ui::Image* white = fadeToWhite.get()) {
      whiteOut_.Kill();
      Ref<ui::Image> image(white);
      whiteOut_ = tween::Fade(
          white, [image] { return image ? image->color : Color{1}; },
          [image](Color c) {
            if (image) image->color = c;
          },
          1, kWhiteOutSeconds);
    }
  }
  if (SoundEmitter* m = music.get()) m->SetParameter(kIntensity, totalEnergy / kFullEnergy * kMaxIntensity);
}

void TreeOfLifeGame::Update() {
  const float dt = clock::DeltaTime();

  if (clock::Time() >= maintainEnergyUntil && !hasCompleted) {
    targetFlyPower = 0;
    targetBGVelocity = -maxVelocity;
    SetEnergy(std::max(totalEnergy - dt * losePowerSpeed, 0.f));
  }

  if (Animator* animator = avatarAnimator.get()) {
    if (animator->HasParameter(animatorProperty)) {
      const float power = animator->GetFloat(animatorProperty);
      animator->SetFloat(animatorProperty, MoveTowards(power, targetFlyPower, dt));
    } else if (!warnedNoParameter_) {
      warnedNoParameter_ = true;
      log::Warning("TreeOfLifeGame {}: the avatar's animator has no float \"{}\"", Path(), animatorProperty);
    }
  }

  if (totalEnergy > avatarPosition) {
    avatarPosition = std::min(avatarPosition + kRiseSpeed * dt, totalEnergy);
  } else if (totalEnergy < avatarPosition) {
    avatarPosition = std::max(avatarPosition - losePowerSpeed * dt, totalEnergy);
  }
  PlaceAvatar();

  if (bgPosition < kBackgroundRest && targetBGVelocity < 0) targetBGVelocity = 0;
  bgVelocity = MoveTowards(bgVelocity, targetBGVelocity, backgroundAcceleration * dt);
  log::Info("Target velocity is {} / current velocity {}", targetBGVelocity, bgVelocity);
  if (bgVelocity != 0) {
    bgPosition += bgVelocity * dt;
    PlaceBackground();
  }
}

void TreeOfLifeGame::PlaceAvatar() {
  if (Object* a = avatar.get()) {
    if (Camera* camera = ViewCamera()) {
      glm::vec3 at = camera->ViewportToWorldPoint(
          {kAvatarViewportX, avatarPosition * (1 + kBelowScreen) / kFullEnergy - kBelowScreen, 0});
      at.z = 0;
      a->transform().SetPosition(at);
    }
  }
  if (ui::Image* white = fadeToWhite.get()) {
    const float alpha = avatarPosition >= kFadeFrom
                            ? (avatarPosition - kFadeFrom) / (kFullEnergy - kFadeFrom) * maximumFadeOpacity
                            : 0.f;
    white->color.w = alpha;
  }
}

void TreeOfLifeGame::PlaceBackground() {
  Object* b = background.get();
  if (!b) return;
  glm::vec3 at = b->transform().position();
  at.y = -maxBackgroundOffset * std::clamp(bgPosition / kFullEnergy, 0.f, 1.f);
  b->transform().SetPosition(at);
}

void TreeOfLifeGame::CheckRequiredLeaves(std::vector<DataFault>& faults) const {
  if (requiredLeaves < 1)
    faults.push_back(
        {"requiredLeaves", fmt::format("is {}: at least one leaf must fill the energy", requiredLeaves)});
}

KAVEL_COMPONENT(TreeOfLifeGame) {
  FIELD(requiredLeaves);
  FIELD(avatar).Required();
  FIELD(background);
  FIELD(maxBackgroundOffset);
  FIELD(music);
  FIELD(onComplete);
  FIELD(fadeToWhite);
  FIELD(tapPrompt);
  FIELD(maxVelocity);
  FIELD(losePowerSpeed);
  FIELD(maintainEnergyDuration);
  FIELD(backgroundAcceleration);
  FIELD(animatorProperty);
  FIELD(maximumFadeOpacity);
  FIELD(audioSource);
  FIELD(tapSounds);
  FIELD(totalEnergy);
  FIELD(avatarPosition);
  FIELD(bgPosition);
  FIELD(bgVelocity);
  FIELD(targetBGVelocity);
  FIELD(cameraToUse);
  FIELD(maintainEnergyUntil);
  FIELD(targetFlyPower);
  FIELD(hasCompleted);
  FIELD(hasEverTapped);
  FIELD(avatarAnimator);
  FIELD(soundIndex);
  FIELD(totalTappedLeaves);
  OPERATION(TapLeaf);
  OPERATION(SetEnergy);
  CHECK_DATA(CheckRequiredLeaves);
}

}  // namespace kavel
