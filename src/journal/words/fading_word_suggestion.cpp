/*
 * Runs a floating word's life on one clock, `age`: enabling resets it and starts the placement
 * routine, Update advances it and redraws the mesh, and passing kEndAge ends the word. Pulling,
 * wriggling and clearing jump that clock to kLeavingAge, so leaving is the usual fade-out with a
 * drift or at double speed. Placement moves the object itself, while wobble and drift move just
 * the mesh's vertices.
 */
#include "journal/words/fading_word_suggestion.h"

#include <algorithm>
#include <cmath>

#include "behaviours/screen/ui_effects.h"
#include "engine/camera/camera.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kFadeInSeconds = 1;
/// Placement: the box tested at a candidate is the collider's size over this, so words may touch a little.
constexpr float kOverlapShrink = 1.5f;
}  // namespace

void FadingWordSuggestion::OnEnable() {
  WordSuggestion::OnEnable();
  age = 0;
  wobbleOffset = random().Range(0.f, kTwoPi);
  if (text::TextMesh* t = textMesh.get()) {
    // From alpha 0 to the alpha the template set, over a second.
    float alpha = t->color.w;
    t->color.w = 0;
    Ref<text::TextMesh> ref(t);
    tween::Fade(
        t, [ref] { return ref->color; }, [ref](Color c) { ref->color = c; }, alpha, kFadeInSeconds);
  }
  StartRoutine(Place());
}

// Tries random spots until one covers no other text, taking the last one tried when all fail.
// Starting a frame late means that text and position set just after enabling still count.
Routine FadingWordSuggestion::Place() {
  co_await NextFrame();
  RecalculateBounds();
  Camera* camera = Camera::Main();
  BoxCollider2D* box = GetComponent<BoxCollider2D>();
  if (!camera || !box) co_return;
  glm::vec3 position = transform().position();
  const glm::vec2 testSize = box->size * glm::vec2(transform().lossyScale()) / kOverlapShrink;
  // Off while looking, so that the word does not find itself.
  box->SetEnabled(false);
  float depth = position.z - camera->transform().position().z;
  glm::vec3 candidate = position;
  for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
    float x = random().Range(0.2f, 0.8f);
    float y = random().Range(0.3f, maxScreenY - minScreenY);
    glm::vec3 screen(x * camera->pixelWidth(), (y + minScreenY) * camera->pixelHeight(), depth);
    candidate = camera->ScreenToWorldPoint(screen);
    candidate.z = 0;
    std::vector<Ref<Collider2D>> hits = physics::OverlapBoxAll(glm::vec2(candidate), testSize, 0);
    int words = 0;
    for (const Ref<Collider2D>& h : hits)
      if (Collider2D* c = h.get(); c && c->object().GetComponent<text::TextMesh>()) ++words;
    if (words == 0) {
      log::Info("Succeeded finding a spot with no collisions for {} on attempt {}", Text(), attempt);
      break;
    }
    if (attempt == kPlacementAttempts - 1) {
      // The last candidate is used all the same, so the words under it are told to leave early.
      log::Info("Gave up finding a spot with no collisions for {}", Text());
      for (const Ref<Collider2D>& h : hits)
        if (Collider2D* c = h.get())
          if (auto* other = c->object().GetComponent<WordSuggestion>()) other->Clear();
    } else if (attempt == 9 || attempt == 19) {
      // Spreads the 30 tries over three frames, ten in each.
      co_await NextFrame();
    }
  }
  // Looked up again because the collider may have gone while the routine waited.
  if (BoxCollider2D* again = GetComponent<BoxCollider2D>()) again->SetEnabled(true);
  transform().SetPosition(candidate);
}

// Age 5 and age 95 both give 0.5; from 10 to 90 the word is opaque.
float FadingWordSuggestion::AlphaAt(float a) {
  if (a < 10) return a / 10;
  if (a > kEndAge) return 1;
  if (a > kLeavingAge) return (kEndAge - a) / 10;
  return 1;
}

void FadingWordSuggestion::Update() {
  float dt = clock::DeltaTime();
  age += dt * speed * kAgePerSecond;
  offset += offsetSpeed * dt;
  if (age > kEndAge) {
    End();
    return;
  }
  Wobble(AlphaAt(age));
}

void FadingWordSuggestion::Wobble(float alpha) {
  text::TextMesh* t = textMesh.get();
  if (!t) return;
  if (t->text != splitText_) {
    splitText_ = t->text;
    WordWobble::SplitWords(splitText_, wordStarts_, wordLengths_);
  }
  t->RegenerateMesh();  // from the plain layout every frame, so that the moves never add up
  const text::TextLayout& layout = t->Layout();
  std::vector<Vertex>& vertices = t->Vertices();
  const int characters = static_cast<int>(layout.characters.size());
  const double now = clock::Time();
  for (size_t w = 0; w < wordStarts_.size() && w < wordLengths_.size(); ++w) {
    // Each word runs a second ahead of the one before it, so neighbours move out of step.
    float time = static_cast<float>(now + double(w));
    glm::vec3 move(wobbleFactor * std::sin(3.3f * time + wobbleOffset) + offset,
                   wobbleFactor * std::cos(2.5f * time + wobbleOffset) + offset, 0);
    for (int k = wordStarts_[w]; k < wordStarts_[w] + wordLengths_[w] && k < characters; ++k) {
      const text::CharacterInfo& ch = layout.characters[k];
      // A character is moved as four vertices; one that has none, or whose four would run past the
      // buffer, is skipped.
      if (ch.vertexCount == 0 || ch.firstVertex + 4 > int(vertices.size())) continue;
      glm::vec4 first = vertices[ch.firstVertex].color;
      for (int v = ch.firstVertex; v < ch.firstVertex + 4; ++v) {
        vertices[v].position += move;
        // The age's alpha replaces the one the mesh was built with.
        vertices[v].color = glm::vec4(glm::vec3(first), alpha);
      }
    }
  }
  t->VerticesChanged();
}

void FadingWordSuggestion::PullToCentre() {
  // At speed 1 the last 10 of age take 0.8 s, so the word drifts 0.8 mesh units up and right as it
  // fades.
  offsetSpeed = 1;
  age = kLeavingAge;
}

void FadingWordSuggestion::WriggleAway() {
  offsetSpeed = -1;
  age = kLeavingAge;
}

void FadingWordSuggestion::Clear() {
  // Without this a second call would double the speed again and restart the fade.
  if (age >= kLeavingAge) return;
  age = kLeavingAge;
  speed *= 2;
}

void FadingWordSuggestion::ProgressBy(float amount) {
  if (age >= kLeavingAge) return;
  // Capped where leaving starts, so that the fade-out still plays: 0.5 at age 60 gives 90, not
  // 110.
  age = std::min(age + amount * 100, kLeavingAge);
}

KAVEL_COMPONENT(FadingWordSuggestion) {
  BASE(WordSuggestion);
  FIELD(age);
  FIELD(wobbleFactor);
  FIELD(wobbleOffset);
  FIELD(offset);
  FIELD(offsetSpeed);
  FIELD(minScreenY);
  FIELD(maxScreenY);
}

}  // namespace kavel
