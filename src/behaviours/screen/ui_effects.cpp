/*
 * Runs three separate canvas effects, each with its own timing: a routine that waits and jumps, a
 * single placement made on enabling, and a change to a text's vertices in every frame. The text
 * effect works on word ranges measured once, when it starts.
 */
#include "behaviours/screen/ui_effects.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

// ---- RandomiseUIPosition ----

void RandomiseUIPosition::OnEnable() { jitter_ = StartRoutine(Jitter()); }

void RandomiseUIPosition::OnDisable() { jitter_.Stop(); }

Routine RandomiseUIPosition::Jitter() {
  while (enabled()) {
    co_await Seconds(delay);
    // The component may have been disabled during the wait, so it is asked again before the jump.
    if (!enabled()) co_return;
    Jump();
  }
}

void RandomiseUIPosition::Jump() {
  auto* rect = GetComponent<ui::RectTransform>();
  if (!rect) return;
  glm::vec2 screen(platform::ScreenSize());
  // Both sides are divisors below, so a screen without a size is left alone.
  if (screen.x <= 0 || screen.y <= 0) return;
  glm::vec3 scale = transform().localScale();
  // At 1600 by 900 and x scale 1, the y scale becomes 1.33 and y stays within 495 of the centre; a
  // 4:3 screen gives a y scale of 1.
  scale.y = scale.x * 0.75f * screen.x / screen.y;
  transform().SetLocalScale(scale);
  float yRange = 880 * screen.y / screen.x;
  float x = random().Range(-880.f, 880.f);
  float y = random().Range(-yRange, yRange);
  rect->SetLocalPosition({x, y, 0});
}

KAVEL_COMPONENT(RandomiseUIPosition) {
  FIELD(delay);
  OPERATION(Jump);
}

// ---- UItoWorld ----

void UItoWorld::OnEnable() {
  Object* t = target.get();
  if (!t) return;
  // On an overlay canvas the world below the canvas is screen pixels: the element's position is where
  // it shows, once laid out (an element switched on this frame has not been yet).
  if (GetComponent<ui::RectTransform>()) ui::RebuildLayout();
  glm::vec3 at = transform().position();
  std::optional<glm::vec3> world = camera::ScreenToWorld(glm::vec2(at), at.z);
  if (!world) {
    log::Warning("UItoWorld on {}: no main camera to place {} with", Path(), t->Name());
  } else {
    t->transform().SetPosition(*world);
  }
  // This happens without a camera too: the target then appears where it already stood.
  t->SetActive(true);
  object().SetActive(false);
}

KAVEL_COMPONENT(UItoWorld) { FIELD(target); }

// ---- WordWobble ----

void WordWobble::SplitWords(std::string_view text, std::vector<int>& indexes, std::vector<int>& lengths) {
  // "a bc" gives indexes 0 and 2 with lengths 1 and 2. Two spaces in a row give a word of length
  // 0, and so does an empty text.
  indexes.assign(1, 0);
  lengths.clear();
  int i = 0;
  for (size_t b = 0; b < text.size(); ++b) {
    unsigned char c = static_cast<unsigned char>(text[b]);
    // UTF-8 continuation bytes are skipped, because the indexes are later used to look up
    // characters in the layout.
    if ((c & 0xC0) == 0x80) continue;  // inside a code point
    if (c == ' ') indexes.push_back(i + 1);
    ++i;
  }
  // Each word runs to the next space, the last one to the end.
  for (size_t w = 0; w < indexes.size(); ++w) {
    int end = w + 1 < indexes.size() ? indexes[w + 1] - 1 : i;
    lengths.push_back(end - indexes[w]);
  }
}

void WordWobble::Start() {
  if (!textMesh) textMesh = GetComponent<text::TextBase>();
  if (text::TextBase* t = textMesh.get()) SplitWords(t->text, wordIndexes, wordLengths);
}

void WordWobble::Update() {
  text::TextBase* t = textMesh.get();
  if (!t) return;
  t->RegenerateMesh();  // from the plain layout each frame: the moves do not add up
  const text::TextLayout& layout = t->Layout();
  std::vector<Vertex>& vertices = t->Vertices();
  float time = static_cast<float>(clock::Time());
  int characters = static_cast<int>(layout.characters.size());
  for (size_t w = 0; w < wordIndexes.size() && w < wordLengths.size(); ++w) {
    // The word's number shifts the phase, so neighbouring words move out of step.
    float s = std::sin((time + w) * 3.3f), c = std::cos((time + w) * 2.5f);
    glm::vec3 move(wobbleFactor * s, wobbleFactor * c, 0);
    // The check against characters matters when the text has become shorter since its words were
    // measured.
    for (int k = wordIndexes[w]; k < wordIndexes[w] + wordLengths[w] && k < characters; ++k) {
      const text::CharacterInfo& ch = layout.characters[k];
      for (int v = ch.firstVertex; v < ch.firstVertex + ch.vertexCount && v < int(vertices.size()); ++v) {
        // Read before the vertex is moved, so the wobble does not disturb the colour. At time 2.3
        // and x 100 this is 2.4, and the gradient is read at 0.4.
        float f = time + vertices[v].position.x * 0.001f;
        vertices[v].color = rainbow.Evaluate(f - std::floor(f));
        vertices[v].position += move;
      }
    }
  }
  t->VerticesChanged();
}

KAVEL_COMPONENT(WordWobble) {
  FIELD(textMesh);
  FIELD(rainbow);
  FIELD(wobbleFactor);
}

}  // namespace kavel
