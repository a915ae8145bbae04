#include "minigames/vine/abide_in_me_game.h"

#include <algorithm>
#include <cmath>

#include "behaviours/pulse/pulse_colour.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"

namespace kavel {
namespace {

constexpr double kCountdownStep = 2;  // seconds each of 3, 2 and 1 shows
constexpr int kCountdownFrom = 3;
constexpr float kHitSpin = -720;       // degrees about z, over the recovery time
constexpr float kDeathSpin = -1800;    // degrees about z, over the recovery time
constexpr float kBottomBounce = 0.5f;  // of maxVelocity: a hit from below bounces the avatar up
constexpr float kGlideGap = 1.75f;     // world units: the avatar stops this far left of the final content
constexpr const char* kDeathLabel = "Death";

double Now() { return clock::Time(); }

}  // namespace

void AbideInMeGame::Start() {
  if (avatar) avatarStartPos = avatar->transform().position();
  totalDeaths = 0;
  hasSkipped = false;
}

void AbideInMeGame::OnEnable() {
  if (background) defaultBackgroundColor = background->color;
  remainingLives = startingLives;
  targetVelocity = currentVelocity = 0;
  robinTweeningUntil = 0;
  maintainVelocityUntil = Now() + maintainVelocityFor;
  hasFinished = false;
  hasOnboarded = false;
  gameStartedAt = Now();
  if (finalContent) finalContent->SetActive(false);
  RefreshLives();
  // Only the skip keeps the avatar on the vine's middle from one run to the next. A run that begins after
  // the skip has no countdown, so nothing would ever let it end: it counts as begun, and its time is up
  // at once. (A countdown cut off by a deactivation leaves demo mode on too; the new run counts down
  // again.)
  countdown_.Stop();
  isDemoMode = hasSkipped;
  if (hasSkipped) {
    hasOnboarded = true;
    gameDuration = 0;
  } else {
    countdown_ = StartRoutine(Countdown());
  }
}

void AbideInMeGame::RefreshLives() {
  if (!uiLifesContainer) return;
  // Children that a refresh earlier in this frame destroyed still hang under the container until the
  // frame ends: they no longer count.
  auto live = [this] {
    std::vector<Object*> out;
    for (Object* child : uiLifesContainer->Children())
      if (!child->IsDestroyed()) out.push_back(child);
    return out;
  };
  std::vector<Object*> children = live();
  const int lives = std::max(remainingLives, 0);
  if (static_cast<int>(children.size()) > lives) {
    log::Info("Deleting excessive life indicator {}", children.size());
    for (size_t i = size_t(lives); i < children.size(); ++i) Object::Destroy(children[i]);
  }
  if (!uiLifePrefab) return;
  for (int made = 0; static_cast<int>(live().size()) < lives && made <= startingLives; ++made) {
    log::Info("Creating extra life indicator {}", live().size());
    uiLifePrefab->Instantiate(uiLifesContainer.get());
  }
}

Routine AbideInMeGame::Countdown() {
  if (!countdownLabel) co_return;
  isDemoMode = true;
  if (instructionsEnabler) instructionsEnabler->SetActive(true);
  countdownLabel->object().SetActive(true);
  for (int n = kCountdownFrom; n >= 1; --n) {
    if (countdownLabel) countdownLabel->SetText(std::to_string(n));
    co_await Seconds(kCountdownStep);
  }
  if (instructionsEnabler) instructionsEnabler->SetActive(false);
  if (countdownLabel) {
    if (auto* pulse = countdownLabel->object().GetComponent<PulseColour>()) {
      pulse->FadeOutAndDeactivate();
    } else {
      countdownLabel->object().SetActive(false);
    }
  }
  if (!hasSkipped) isDemoMode = false;
  gameStartedAt = Now();
  hasOnboarded = true;
}

void AbideInMeGame::Update() {
  if (!vine) return;
  const double now = Now();

  // The band narrows over the run; when the time is up the vine ends and the final content rides in on
  // its end. A run of no length (a skip in the very frame it began) is up at once.
  const double t = gameDuration > 0 ? (now - gameStartedAt) / gameDuration : 1.0;
  if (t >= 1 && hasOnboarded) {
    vine->isEnded = true;
    vine->vineWidth = vineWidthConclusion;
    if (!hasFinished && finalContent) {
      finalContent->transform().SetPosition(vine->GetFinalContentPosition());
      finalContent->SetActive(true);
    }
  } else {
    vine->vineWidth = vineWidthAdjustment + vineWidthStart +
                      static_cast<float>(std::clamp(t, 0.0, 1.0)) * (vineWidthEnd - vineWidthStart);
  }

  bool flies = false;
  if (isDemoMode) {
    PlaceAvatar(vine->GetCentralPosition(AvatarAt()));
  } else if (now < robinTweeningUntil) {
    const double u =
        std::clamp((now - robinTweeningSince) / (robinTweeningUntil - robinTweeningSince), 0.0, 1.0);
    const glm::vec3 middle = vine->GetCentralPosition(AvatarAt());
    PlaceAvatar(robinTweeningFrom + static_cast<float>(u) * (middle - robinTweeningFrom));
  } else {
    flies = !hasFinished;
  }

  // The final content has come to the middle of the screen: the vine stops and the avatar glides to it.
  if (finalContent && finalContent->ActiveInHierarchy() && finalContent->transform().position().x < 0) {
    glm::vec3 at = finalContent->transform().position();
    at.x = 0;
    finalContent->transform().SetPosition(at);
    vine->scrollSpeed = 0;
    flies = false;
    if (!hasFinished) {
      onComplete();
      hasFinished = true;
      if (avatar)
        tween::Move(*avatar, at - glm::vec3(kGlideGap, 0, 0), finalTweenSpeed)
            .SetSpeedBased()
            .SetEase(Ease::Linear);
    }
  }
  if (flies) Fly();

  // Once the run is complete nothing costs a life: the glide to the final content may brush the band's
  // edge, and a game that was won must not be lost and begun again.
  if (!avatar || hasFinished) return;
  if (vine->IsPositionInside(AvatarAt(), avatarRadius)) {
    if (!isOutsideVine && now >= robinTweeningUntil) {
      Penalty();
      isOutsideVine = true;
    }
  } else if (isOutsideVine) {
    if (background) background->color = defaultBackgroundColor;
    isOutsideVine = false;
  }
}

void AbideInMeGame::Fly() {
  const float dt = clock::DeltaTime();
  if (Now() >= maintainVelocityUntil) targetVelocity = -maxVelocity;
  const float step = acceleration * dt;
  currentVelocity += std::clamp(targetVelocity - currentVelocity, -step, step);
  if (avatar) avatar->transform().Translate({0, currentVelocity * dt, 0});
}

void AbideInMeGame::Tap() {
  if (hasFinished || hasSkipped) return;
  onFlap();
  targetVelocity = currentVelocity = maxVelocity;
  maintainVelocityUntil = Now() + maintainVelocityFor;
  isDemoMode = false;
  if (avatarAnimator) avatarAnimator->SetTrigger("Flap");
}

void AbideInMeGame::Penalty() {
  if (avatarAnimator) avatarAnimator->SetTrigger("Crash");
  if (background) background->color = hitEdgesColor;
  --remainingLives;
  log::Info("Outside of bounds - losing a life - down to {}", remainingLives);
  RefreshLives();
  if (remainingLives <= 0) {
    onDie();
    EndRun();
    return;
  }
  onHit();
  robinTweeningSince = Now();
  robinTweeningUntil = Now() + recoveryTime;
  robinTweeningFrom = AvatarAt();
  if (AvatarAt().y < vine->GetCentralPosition(AvatarAt()).y) {
    log::Info("Flapping from bottom");
    currentVelocity = maxVelocity * kBottomBounce;
  } else {
    log::Info("Spinning from top");
    if (avatar)
      tween::RotateLocal(*avatar, {0, 0, kHitSpin}, recoveryTime, RotateMode::Beyond360).SetRelative();
    currentVelocity = 0;
  }
}

void AbideInMeGame::EndRun() {
  if (background) background->color = lostAllLivesColor;
  SetEnabled(false);
  if (vine) vine->SetEnabled(false);
  ++totalDeaths;
  log::Info("Died ${} time(s)", totalDeaths);
  if (difficultyStateMachine)
    difficultyStateMachine->TryTriggerByLabel(kDeathLabel + std::to_string(totalDeaths));
  robinTweeningUntil = 0;
  if (avatar) {
    tween::RotateLocal(*avatar, {0, 0, kDeathSpin}, recoveryTime, RotateMode::Beyond360).SetRelative();
    tween::Move(*avatar, deathFallOffset, timeToRestart).SetRelative();
  }
  // The routine outlives this component's disabling; it ends only with the object.
  StartRoutine(RestartAfter(timeToRestart));
}

Routine AbideInMeGame::RestartAfter(float seconds) {
  co_await Seconds(seconds);
  Restart();
}

void AbideInMeGame::Restart() {
  log::Info("Restarting game");
  remainingLives = startingLives;
  RefreshLives();
  if (finalContent) finalContent->SetActive(false);
  if (background) background->color = defaultBackgroundColor;
  // The fall and the spins end where they were going (whole turns: upright), so that none of them runs on
  // a frame into the new run and moves the avatar off the place it is given below.
  if (avatar) tween::Kill(*avatar, true);
  SetEnabled(true);
  if (vine) {
    vine->vineWidth = vineWidthAdjustment + vineWidthStart;
    vine->SetEnabled(false);
    vine->SetEnabled(true);
    PlaceAvatar(vine->GetCentralPosition(avatarStartPos));
  }
}

void AbideInMeGame::EnterDemoMode() {
  isDemoMode = true;
  hasSkipped = true;
  gameDuration = static_cast<float>(Now() - gameStartedAt);
}

KAVEL_COMPONENT(AbideInMeGame) {
  FIELD(maxVelocity);
  FIELD(maintainVelocityFor);
  FIELD(acceleration);
  FIELD(finalTweenSpeed);
  FIELD(startingLives);
  FIELD(remainingLives);
  FIELD(uiLifePrefab);
  FIELD(uiLifesContainer);
  FIELD(vine).Required();
  FIELD(background).Required();
  FIELD(avatar);
  FIELD(avatarRadius);
  FIELD(avatarAnimator);
  FIELD(deathFallOffset);
  FIELD(avatarStartPos);
  FIELD(timeToRestart);
  FIELD(vineWidthStart);
  FIELD(vineWidthEnd);
  FIELD(vineWidthConclusion);
  FIELD(vineWidthAdjustment);
  FIELD(gameDuration);
  FIELD(gameStartedAt);
  FIELD(targetVelocity);
  FIELD(currentVelocity);
  FIELD(maintainVelocityUntil);
  FIELD(isOutsideVine);
  FIELD(isDemoMode);
  FIELD(recoveryTime);
  FIELD(robinTweeningSince);
  FIELD(robinTweeningUntil);
  FIELD(robinTweeningFrom);
  FIELD(finalContent);
  FIELD(onFlap);
  FIELD(onHit);
  FIELD(onDie);
  FIELD(onComplete);
  FIELD(hasFinished);
  FIELD(instructionsEnabler);
  FIELD(countdownLabel);
  FIELD(hasOnboarded);
  FIELD(defaultBackgroundColor);
  FIELD(hitEdgesColor);
  FIELD(lostAllLivesColor);
  FIELD(difficultyStateMachine);
  FIELD(totalDeaths);
  FIELD(hasSkipped);
  OPERATION(Tap);
  OPERATION(Restart);
  OPERATION(SetVineWidthAdjustment);
  OPERATION(EnterDemoMode);
}

}  // namespace kavel
