/*
 * A handle that enters a receptor of its own team is used up there: its amount joins the
 * receptor's fill, its collider and drag are switched off, and it is pulled in. The fill runs as
 * one tween that writes fillProgress and redraws the indicator at each step; its end leads through
 * FillDone and TestFill to the flash and onComplete. A handle of another team raises
 * onTeamMismatch instead and may be slid home. The random controller deals out the team numbers
 * compared here.
 */
#include "puzzles/multitouch/team_fill.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/render/selectable_colour.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/drag_gestures.h"
#include "puzzles/multitouch/fill_feedback.h"

namespace kavel {

// ---- GodMomentHandle ----

void GodMomentHandle::OnEnable() {
  UpdateFillIndicator();
  start_ = transform().position();
  moved_ = false;
}

void GodMomentHandle::UpdateFillIndicator() {
  auto* tint = GetComponent<SelectableRendererColour>();
  if (!tint) return;
  const float f = std::clamp(fillAmount, 0.f, 1.f);
  tint->selectedColour = glm::mix(emptyColorHeld, fillColorHeld, f);
  tint->defaultColour = glm::mix(emptyColor, fillColor, f);
  tint->ApplyColour();
}

void GodMomentHandle::Update() {
  // Taken again on its way home, the handle is the finger's: the slide would pull it from under it. A
  // handle sent home while still held (a wrong one that reached a receptor) slides home all the same.
  if (returning_.IsActive()) {
    auto* drag = GetComponent<FingerDragBase>();
    const bool held = drag && drag->IsDragging();
    if (held && !heldWhenSentHome_) returning_.Kill();
    // A finger that has held on since the slide began does not stop it; once it lets go the flag
    // falls, and the next grip ends the slide.
    if (!held) heldWhenSentHome_ = false;
  }
  if (moved_) return;
  const glm::vec3 d = transform().position() - start_;
  // Squared lengths are compared: a shift of (1, 1, 0) gives 2, below 2.25, while (1.2, 1, 0)
  // gives 2.44 and counts. Only the position is looked at, so a slide counts as much as a finger.
  if (glm::dot(d, d) <= kFirstMoveDistance * kFirstMoveDistance) return;
  moved_ = true;
  log::Info("Handle first moved {}", Name());
  onFirstMoved();
}

void GodMomentHandle::ReturnToHome() {
  auto* drag = GetComponent<DragAlongPath>();
  if (!drag || !drag->enabled() || drag->mode != PathDragMode::ClosestPoint) return;
  PointPath* path = drag->CurrentPath();
  if (!path) {
    std::vector<PointPath*> paths = drag->Paths();
    if (!paths.empty()) path = paths.front();
  }
  if (!path || path->PointCount() == 0) return;
  heldWhenSentHome_ = drag->IsDragging();
  returning_ = tween::Move(object(), path->GetPoint(0), kReturnSeconds);
}

KAVEL_COMPONENT(GodMomentHandle) {
  FIELD(fillAmount);
  FIELD(teamIndex);
  FIELD(emptyColor);
  FIELD(fillColor);
  FIELD(emptyColorHeld);
  FIELD(fillColorHeld);
  FIELD(onFirstMoved);
  FIELD(onUsed);
  OPERATION(UpdateFillIndicator);
  OPERATION(ReturnToHome);
}

// ---- GodMomentReceptor ----

void GodMomentReceptor::Start() {
  // The order matters: this call sets the fill of the materials to 0, and the update after it
  // writes the real fillProgress, which may start above 0.
  InitializeUniqueMaterials();
  UpdateFillIndicator();
}

void GodMomentReceptor::InitializeUniqueMaterials() {
  std::vector<std::shared_ptr<Material>> own;
  for (const Ref<SpriteRenderer>& r : mySpriteRenderers) {
    SpriteRenderer* renderer = r.get();
    if (!renderer) continue;
    renderer->material()->SetFloat(puzzles::kFillAmount, 0);
    own.push_back(renderer->sharedMaterial);
  }
  fillMaterials = std::move(own);
}

void GodMomentReceptor::UpdateFillIndicator() {
  if (Object* indicator = fillIndicator.get())
    indicator->transform().SetLocalScale(glm::vec3(fillProgress, fillProgress, 1));
  for (const auto& m : fillMaterials)
    if (m) m->SetFloat(puzzles::kFillAmount, fillProgress);
}

void GodMomentReceptor::HandleIncorrectTeam(Ref<GodMomentHandle> handle) {
  onTeamMismatch();
  if (teamMismatchBehaviour == TeamMismatchBehaviour::kReturnToHomeOnTeamMismatch && handle)
    handle->ReturnToHome();
}

// Objects without a handle are ignored. A handle of the right team that has nothing to give, or
// that comes when a full fill is already promised, stays draggable; the negated tests refuse a NaN
// amount too.
void GodMomentReceptor::OnTriggerEnter2D(Collider2D& other) {
  Object& entering = other.object();
  log::Info("Trigger enter {}", entering.Name());
  GodMomentHandle* handle = entering.GetComponent<GodMomentHandle>();
  if (!handle) return;
  if (handle->teamIndex != teamIndex) {
    HandleIncorrectTeam(handle);
    return;
  }
  // A fill that still flows counts as given: the receptor is full once it has been promised a full fill.
  if (!(handle->fillAmount > 0) || !(FillTarget() < 1)) return;
  // The amount adds to the promised value, not to the one now shown: with 0.3 shown on the way to
  // 0.5, a handle of 0.7 gives min(1.2, 1) = 1.
  const float end = std::min(FillTarget() + handle->fillAmount, 1.f);
  // Has to be asked before StartFill, which sets a fill flowing; a handle that joins a running
  // fill does not become its starter.
  if (!Filling()) fillStarter_ = handle;
  StartFill(end);

  if (auto* animator = entering.GetComponent<Animator>()) animator->SetBool("IsEmpty", true);
  // OnTriggerExit2D passes over a disabled collider, so a used handle that leaves contact neither
  // stops the fill nor resets its animator flag.
  other.SetEnabled(false);
  if (auto* drag = entering.GetComponent<FingerDragBase>()) drag->SetEnabled(false);
  handle->onUsed();
  if (end >= 1)
    if (auto* own = GetComponent<CircleCollider2D>()) own->SetEnabled(false);
  tween::Move(entering, transform().position(), kPullSeconds);
}

void GodMomentReceptor::StartFill(float end) {
  fill_.Kill();
  fillEnd_ = end;
  // The time follows from what is left to flow, so an extended fill keeps its speed: from 0.3 to 1
  // at speed 0.5 takes 1.4 seconds.
  const float seconds = fillSpeed > 0 ? (end - fillProgress) / fillSpeed : 0.f;
  Ref<GodMomentReceptor> self(this);
  fill_ = tween::To(
      this, [self] { return self ? self->fillProgress : 0.f; },
      [self](float v) {
        if (!self) return;
        self->fillProgress = v;
        self->UpdateFillIndicator();
      },
      end, std::max(seconds, 0.f));
  fill_.OnComplete(this, [self] {
    if (self) self->FillDone();
  });
}

void GodMomentReceptor::FillDone() {
  fill_ = {};
  fillStarter_.Reset();
  TestFill();
}

void GodMomentReceptor::OnTriggerExit2D(Collider2D* other) {
  if (!other) return;
  Object& leaving = other->object();
  log::Info("Trigger exit {}", leaving.Name());
  GodMomentHandle* handle = leaving.GetComponent<GodMomentHandle>();
  if (!handle || !other->enabled()) return;
  // The fill halts where it stands: fillProgress keeps the value reached, FillTarget falls back to
  // it, and TestFill is not run.
  if (Filling() && fillStarter_.get() == handle) {
    fill_.Kill();
    fill_ = {};
    fillStarter_.Reset();
  }
  if (auto* animator = leaving.GetComponent<Animator>()) animator->SetBool("IsEmpty", false);
}

void GodMomentReceptor::TestFill() {
  if (fillProgress < 1 || hasCompleted) return;
  // Set before the flash and the events, so that a repeated call, say from a listener, does not
  // finish a second time.
  hasCompleted = true;
  for (const Ref<Object>& p : inputPathways)
    if (Object* pathway = p.get()) pathway->SetActive(false);
  Object* flash = blindingFlash.get();
  if (!flash) {
    DoFinish();
    return;
  }
  flash->SetActive(true);
  Ref<GodMomentReceptor> self(this);
  tween::Scale(*flash, flashScaleMax, flashDuration).OnComplete(this, [self] {
    if (self) self->DoFinish();
  });
}

void GodMomentReceptor::DoFinish() {
  onComplete();
  if (Object* flash = blindingFlash.get()) {
    // The parent is noted before the flash is detached. Detached, the flash is not switched off
    // along with the receptor's object below, and FlashShrunk later hangs it back under this
    // parent.
    flashParent_ = flash->Parent();
    if (deactivateOnFilled) flash->SetParent(nullptr, true);
    Ref<GodMomentReceptor> self(this);
    tween::Scale(*flash, 0.f, flashDuration).OnComplete(this, [self] {
      if (self) self->FlashShrunk();
    });
  }
  if (deactivateOnFilled) object().SetActive(false);
}

void GodMomentReceptor::FlashShrunk() {
  Object* flash = blindingFlash.get();
  if (!flash) return;
  flash->SetParent(flashParent_.get(), true);
  flash->SetActive(false);
}

KAVEL_COMPONENT(GodMomentReceptor) {
  FIELD(teamIndex);
  FIELD(fillProgress);
  FIELD(fillSpeed);
  FIELD(fillIndicator);
  FIELD(mySpriteRenderers);
  FIELD(fillMaterials);
  FIELD(inputPathways);
  FIELD(blindingFlash);
  FIELD(flashScaleMax);
  FIELD(flashDuration);
  FIELD(deactivateOnFilled);
  FIELD(teamMismatchBehaviour);
  FIELD(onTeamMismatch);
  FIELD(onComplete);
  FIELD(hasCompleted);
  OPERATION(InitializeUniqueMaterials);
  OPERATION(UpdateFillIndicator);
  OPERATION(HandleIncorrectTeam);
  OPERATION(TestFill);
  OPERATION(DoFinish);
}

// ---- RandomShapedPuzzleController ----

void RandomShapedPuzzleController::OnEnable() {
  chosen_ = -1;
  if (handles.size() != holeSprites.size()) {
    log::Warning("Different number of shapes and handles on {}", Name());
    return;
  }
  if (handles.size() != shapeSprites.size()) {
    log::Warning("Different number of shapes and holes on {}", Name());
    return;
  }
  // No handles: nothing to choose, and no hole to show.
  if (handles.empty()) return;
  const int a = random().Range(0, static_cast<int>(handles.size()));
  for (size_t i = 0; i < handles.size(); ++i) {
    GodMomentHandle* handle = handles[i].get();
    if (!handle) continue;
    // Any number but the receptor's own makes a mismatch. With a receptor of team 2, three handles
    // and a = 1, the teams become 1, 2, 1.
    handle->teamIndex = static_cast<int>(i) == a ? receptor->teamIndex : receptor->teamIndex - 1;
    if (auto* r = handle->GetComponent<SpriteRenderer>()) r->sprite = shapeSprites[i];
  }
  if (SpriteRenderer* hole = holeRenderer.get()) hole->sprite = holeSprites[a];
  chosen_ = a;
}

KAVEL_COMPONENT(RandomShapedPuzzleController) {
  FIELD(handles);
  FIELD(shapeSprites);
  FIELD(holeSprites);
  FIELD(receptor).Required();
  FIELD(holeRenderer);
}

}  // namespace kavel
