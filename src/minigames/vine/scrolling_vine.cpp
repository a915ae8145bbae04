/*
 * Keeps a fixed number of points moving left and reuses them, so the band looks endless though its
 * lines never get longer. Start measures the screen and sizes the lines, and from then on OnEnable
 * regrows band and leaves for a fresh run. Update moves points, leaves and background by one
 * shared step; when the leftmost point is far enough out, Shift hands each point's place to its
 * right neighbour, grows a new last point through Grow and may add leaves through MakeLeaf. The
 * lower edge is derived from the upper one and vineWidths, so a point's width must be set before
 * the point is.
 */
#include "minigames/vine/scrolling_vine.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

// World y beyond which the random walk turns back: the band keeps inside a screen ten units high.
constexpr float kHighestTop = 2.8f;
// The limit is tested on the point grown from, so a band may overshoot by up to one step: a top at
// 2.8 still counts as free and can be followed by one near 3.8.
constexpr float kLowestBottom = -2.8f;
// Points grown after the end: the fifth and last dips half a unit lower still.
constexpr int kPointsAfterEnd = 5;
constexpr float kEndDip = 0.5f;
// The ended vine bends to this far below the top line of a centred band.
constexpr float kEndDrop = 1;
// Leaves past this far left of the left bound are gone.
constexpr float kLeafMargin = 1.5f;
// The vine bulges outward at a point this much beyond the mean of its neighbours.
constexpr float kBulge = 0.05f;
// A leaf's direction shorter than this has no angle.
constexpr float kShortestDirection = 1e-5f;
// An edge with no leaf counts as having its last one here.
constexpr float kNoLeafX = -1000;

// Holds because MakeLeaf negates the y scale of bottom leaves; anything that rescales a leaf has
// to keep that sign, or Shift measures gaps on the wrong edge.
bool IsTopLeaf(const Object& leaf) { return leaf.transform().localScale().y >= 0; }

}  // namespace

// ---- the points ----

int ScrollingVine::PointCount() const { return topLine ? topLine->positionCount() : 0; }

glm::vec3 ScrollingVine::TopPoint(int i) const {
  glm::vec3 p = topLine->GetPosition(i);
  return topLine->useWorldSpace ? p : topLine->transform().TransformPoint(p);
}

std::vector<glm::vec3> ScrollingVine::TopPoints() const {
  std::vector<glm::vec3> out;
  for (int i = 0; i < PointCount(); ++i) out.push_back(TopPoint(i));
  return out;
}

// Takes the top in world units and places the bottom by vineWidths[i] as it stands now. Writing
// the width afterwards leaves the lower edge at its old height until the point is set again.
void ScrollingVine::SetPoint(int i, glm::vec3 top) {
  topLine->SetPosition(i, topLine->useWorldSpace ? top : topLine->transform().InverseTransformPoint(top));
  if (!bottomLine) return;
  glm::vec3 bottom = top - glm::vec3(0, vineWidths[size_t(i)], 0);
  bottomLine->SetPosition(
      i, bottomLine->useWorldSpace ? bottom : bottomLine->transform().InverseTransformPoint(bottom));
}

// With a width of 3 the top walks freely between 0.2 and 2.8. From 3.0 the step lies in -1 to 0;
// from 0.1 the bottom is at -2.9, so it lies in 0 to 1. The upper limit is tested first and wins
// for a band too wide for both.
glm::vec3 ScrollingVine::Grow(glm::vec3 from) const {
  glm::vec3 next(from.x + 1, from.y, from.z);
  if (!isEnded) {
    float lo = -1, hi = 1;
    if (from.y > kHighestTop) {
      hi = 0;
    } else if (from.y - vineWidth < kLowestBottom) {
      lo = 0;
    }
    next.y = from.y + random().Range(lo, hi);
  } else {
    // Update lowers continueFor after Shift, so the five last points see 5, 4, 3, 2, 1 and the dip
    // falls on the last. With centerYPos 1.5 the target is 0.5, then 0; the clamp keeps the bend
    // to one unit per point.
    float target = centerYPos - kEndDrop - (continueFor == 1 ? kEndDip : 0);
    next.y = from.y + std::clamp(target - from.y, -1.f, 1.f);
  }
  return next;
}

// ---- life cycle ----

void ScrollingVine::Start() {
  Camera* camera = Camera::Main();
  if (!camera) {
    log::Error("{}: ScrollingVine finds no main camera to measure the screen by; the vine does not grow",
               Path());
    // hasStarted stays false here, so a later OnEnable does not try to grow a vine without bounds.
    return;
  }
  // Viewport points at the camera's distance from the plane z = 0.
  const float depth = -camera->transform().position().z;
  glm::vec3 lo = camera->ViewportToWorldPoint({0, 0, depth});
  glm::vec3 hi = camera->ViewportToWorldPoint({1, 1, depth});
  leftBound = lo.x - 1;
  // The right margin hides the growing end. The last point starts at or beyond this bound and
  // travels about two units before the first Shift, which still leaves it about one unit off
  // screen.
  rightBound = hi.x + 3;
  log::Info("Screen bounds are ({}, {}, {}) to ({}, {}, {})", lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  // A screen from x = -9 to 9 gives bounds -10 and 12, hence 22 points, the first at -9 and the
  // last at 12. Two is the least that makes a segment.
  const int count = std::max(2, static_cast<int>(std::ceil(rightBound - leftBound)));
  if (topLine) topLine->SetPositionCount(count);
  if (bottomLine) bottomLine->SetPositionCount(count);
  // For a screen from y = -5 to 5 and a width of 3 this is 1.5, which puts the bottom at -1.5. It
  // is measured once, so later changes of vineWidth do not move it.
  centerYPos = (lo.y + hi.y + vineWidth) / 2;
  GrowInitialVine();
  GrowInitialLeaves();
  hasStarted = true;
}

void ScrollingVine::OnEnable() {
  isEnded = false;
  continueFor = -1;
  // Until Start has run there are no bounds and no point count to grow by; Start does the first
  // growing itself.
  if (hasStarted) {
    GrowInitialVine();
    GrowInitialLeaves();
  }
  scrollsBackground_ = false;
  if (background) {
    Material* material = background->material();
    glm::vec2 scale = material->GetTextureScale("_MainTex");
    log::Info("BG Main texture scale is ({}, {})", scale.x, scale.y);
    // A background 20 units wide with a texture scale of 2 repeats each 10 units.
    bgScrollFactor = background->bounds().size().x / scale.x;
    material->SetTextureOffset("_MainTex", {0, 0});
    // A background that draws nothing, or a texture scale of 0, has no width to repeat over: scrolling by
    // it would run the offset off to infinity.
    scrollsBackground_ = std::isfinite(bgScrollFactor) && bgScrollFactor > 0;
    if (!scrollsBackground_)
      log::Warning("{}: the background's texture repeats over {} world units; it does not scroll", Path(),
                   bgScrollFactor);
  }
}

void ScrollingVine::GrowInitialVine() {
  const int count = PointCount();
  if (count == 0) return;
  // The widths come first because SetPoint reads them to place the lower edge.
  vineWidths.assign(size_t(count), vineWidth);
  glm::vec3 p(leftBound + 1, centerYPos, 0);
  SetPoint(0, p);
  for (int i = 1; i < count; ++i) {
    p = Grow(p);
    SetPoint(i, p);
  }
}

void ScrollingVine::DestroyLeaves() {
  for (const Ref<Object>& leaf : leafs)
    if (leaf) Object::Destroy(leaf.get());
  leafs.clear();
}

// The last leaf's own width counts, not the new one's: with leafDistance 2.5 a leaf of unitWidth 2
// needs a gap of 4.5, one without a VineAppendage 3.5.
bool ScrollingVine::GapPasses(const Object* last, float gap) const {
  if (!last) return true;
  auto* appendage = last->GetComponent<VineAppendage>();
  const int width = appendage ? appendage->unitWidth : 1;
  return gap >= leafDistance + static_cast<float>(width);
}

// Walks over the same three-point windows that Shift uses later, the leaf rooted at the leftmost.
// The last leaf is kept per edge, so the edges do not crowd each other out, and a failed MakeLeaf
// leaves it as it was.
void ScrollingVine::GrowInitialLeaves() {
  DestroyLeaves();
  Ref<Object> lastTop, lastBottom;
  for (int i = 2; i < PointCount(); ++i) {
    const glm::vec3 a = TopPoint(i - 2), b = TopPoint(i - 1), c = TopPoint(i);
    if (random().Range(0.f, 100.f) <= leafProbability &&
        GapPasses(lastTop.get(), a.x - (lastTop ? lastTop->transform().position().x : 0))) {
      if (Object* leaf = MakeLeaf(a, b, c, Edge::Top)) lastTop = leaf;
    }
    // One width serves the whole lower edge here, since GrowInitialVine has just given it to each
    // point. Shift has to use BottomPoint instead, because widths differ by then.
    const glm::vec3 down(0, vineWidth, 0);
    if (random().Range(0.f, 100.f) <= leafProbability &&
        GapPasses(lastBottom.get(), a.x - (lastBottom ? lastBottom->transform().position().x : 0))) {
      if (Object* leaf = MakeLeaf(a - down, b - down, c - down, Edge::Bottom)) lastBottom = leaf;
    }
  }
}

// ---- every frame ----

void ScrollingVine::Update() {
  const int count = PointCount();
  // Also holds still while no vine has been grown, as when Start found no camera.
  if (count == 0 || vineWidths.size() != size_t(count)) return;
  // The newest point takes the width the flight game asks for, except while the ended vine grows its
  // last points, which keep the width it had before the end.
  if (!isEnded) {
    vineWidths.back() = vineWidth;
  } else {
    // The first frame that sees isEnded starts the count. At 0 no more points are grown, the end
    // scrolls in, and its width follows vineWidth again.
    if (continueFor < 0) continueFor = kPointsAfterEnd;
    if (continueFor == 0) vineWidths.back() = vineWidth;
  }

  const float step = scrollSpeed * clock::DeltaTime();
  for (int i = 0; i < count; ++i) {
    glm::vec3 p = TopPoint(i);
    p.x -= step;
    // Shifting inside the loop, before point 0 is written, lets each point move exactly once:
    // point 0 is read again, and the later turns read the places already shifted, the fresh point
    // included.
    if (i == 0 && p.x < leftBound - 1 && (!isEnded || continueFor > 0)) {
      Shift();
      p = TopPoint(0);
      p.x -= step;
      if (isEnded) --continueFor;
    }
    SetPoint(i, p);
  }

  // Leaves can be gone by other means, so these are dropped before their transforms are used
  // below.
  std::erase_if(leafs, [](const Ref<Object>& leaf) { return !leaf || leaf->IsDestroyed(); });
  for (const Ref<Object>& leaf : leafs) leaf->transform().Translate({-step, 0, 0});
  // A leaf is placed by its left root and reaches to the right, so it goes somewhat later than the
  // vine's points: with leftBound -10, past -11.5.
  std::erase_if(leafs, [this](const Ref<Object>& leaf) {
    if (leaf->transform().position().x >= leftBound - kLeafMargin) return false;
    Object::Destroy(leaf.get());
    return true;
  });

  if (background && scrollsBackground_) {
    Material* material = background->material();
    glm::vec2 offset = material->GetTextureOffset("_MainTex");
    // Dividing by the repeat width turns world units into texture repeats: at speed 1 and 10 units
    // a repeat, the offset grows by 0.1 a second, in pace with the vine.
    material->SetTextureOffset("_MainTex",
                               offset + glm::vec2(scrollSpeed / bgScrollFactor * clock::DeltaTime(), 0));
  }
}

// Searches by position for the rightmost leaf of each edge before anything moves, as leafs mixes
// both edges. The newest point keeps the last width, which Update sets before calling this.
void ScrollingVine::Shift() {
  const int count = PointCount();
  float topX = kNoLeafX, bottomX = kNoLeafX;
  Object *rightmostTop = nullptr, *rightmostBottom = nullptr;
  for (const Ref<Object>& ref : leafs) {
    Object* leaf = ref.get();
    if (!leaf || leaf->IsDestroyed()) continue;
    const float x = leaf->transform().position().x;
    if (IsTopLeaf(*leaf)) {
      if (x > topX) topX = x, rightmostTop = leaf;
    } else if (x > bottomX) {
      bottomX = x, rightmostBottom = leaf;
    }
  }

  // The lines keep their number of points: each takes the next one's place.
  for (int i = 0; i + 1 < count; ++i) {
    // Width before point, for SetPoint; going upwards reads each neighbour before it is
    // overwritten.
    vineWidths[size_t(i)] = vineWidths[size_t(i + 1)];
    SetPoint(i, TopPoint(i + 1));
  }
  const glm::vec3 p2 = TopPoint(count - 3 >= 0 ? count - 3 : 0);
  const glm::vec3 p1 = TopPoint(count - 2);
  const glm::vec3 fresh = Grow(p1);
  SetPoint(count - 1, fresh);
  if (count < 3) return;

  if (random().Range(0.f, 100.f) <= leafProbability && GapPasses(rightmostTop, p2.x - topX))
    MakeLeaf(p2, p1, fresh, Edge::Top);
  if (random().Range(0.f, 100.f) <= leafProbability && GapPasses(rightmostBottom, p2.x - bottomX))
    MakeLeaf(BottomPoint(count - 3), BottomPoint(count - 2), BottomPoint(count - 1), Edge::Bottom);
}

// ---- leaves ----

Object* ScrollingVine::MakeLeaf(glm::vec3 a, glm::vec3 b, glm::vec3 c, Edge edge) {
  const bool top = edge == Edge::Top;
  if (top) a += topLeafsOffset, b += topLeafsOffset, c += topLeafsOffset;
  const float s = random().Range(minLeafScale, maxLeafScale);
  const glm::vec3 scale(s, top ? s : -s, s);
  const float mean = (a.y + c.y) / 2;
  // A point at 0.5 between neighbours at 0 bulges from the top edge. A leaf spanning two points is
  // laid straight from a to c and would run beneath such a bulge, so wide ones are passed over
  // below.
  const bool bulges = top ? b.y > mean + kBulge : b.y < mean - kBulge;

  // A template chosen at random; one that cannot grow here hands over to the next, each tried once.
  const int n = static_cast<int>(leafPrefabs.size());
  if (n == 0) return nullptr;
  const int first = random().Range(0, n);
  const Template* chosen = nullptr;
  int unitWidth = 1;
  for (int k = 0; k < n && !chosen; ++k) {
    // The remainder wraps the search round: with three templates and a start at 2, the order is 2,
    // 0, 1.
    const std::shared_ptr<Template>& t = leafPrefabs[size_t((first + k) % n)];
    if (!t || !t->Root()) continue;
    auto* appendage = t->Root()->GetComponent<VineAppendage>();
    if (!appendage || (bulges && appendage->unitWidth >= 2)) continue;
    chosen = t.get();
    unitWidth = appendage->unitWidth;
  }
  if (!chosen) return nullptr;

  // A wide leaf is aimed at the second point on, a narrow one at the next: from (0, 0) to (1, 1)
  // gives 45 degrees.
  const glm::vec3 towards = (unitWidth >= 2 ? c : b) - a;
  const float angle = glm::length(glm::vec2(towards)) > kShortestDirection
                          ? glm::degrees(std::atan2(towards.y, towards.x))
                          : 0.f;
  Object* leaf = chosen->Instantiate(&object());
  if (!leaf) return nullptr;
  leaf->transform().SetPosition(a);
  leaf->transform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
  leaf->transform().SetLocalScale(scale);
  // Being listed here is what makes the leaf scroll with the vine and be destroyed at its left end
  // or on a regrow.
  leafs.emplace_back(leaf);

  if (auto* appendage = leaf->GetComponent<VineAppendage>()) {
    Object* grapes = appendage->grapes ? &appendage->grapes->object() : nullptr;
    for (const Ref<Object>& child : appendage->childAppendages) {
      if (!child) continue;
      // Grapes are forced off on top leaves; on bottom leaves they take their chance like other
      // decorations. This reaches them just when their object is among childAppendages.
      if (grapes && child.get() == grapes && scale.y > 0) {
        child->SetActive(false);
      } else {
        child->SetActive(random().Range(0.f, 100.f) <= appendageProbability);
      }
    }
  }
  return leaf;
}

// MakeLeaf passes over such a template silently, so the fault is reported from here.
void ScrollingVine::CheckLeafPrefabs(std::vector<DataFault>& faults) const {
  for (size_t i = 0; i < leafPrefabs.size(); ++i) {
    const std::shared_ptr<Template>& t = leafPrefabs[i];
    if (t && t->Root() && !t->Root()->GetComponent<VineAppendage>())
      faults.push_back({"leafPrefabs",
                        fmt::format("leaf template {} ({}) has no VineAppendage on its root", i, t->Key())});
  }
}

// ---- questions ----

bool ScrollingVine::EdgesAt(float x, float& top, float& bottom) const {
  const int count = PointCount();
  if (vineWidths.size() != size_t(count)) return false;
  for (int i = 1; i < count; ++i) {
    const glm::vec3 a = TopPoint(i - 1), b = TopPoint(i);
    // The interval is open on the left, so a shared point belongs to one segment, and b.x - a.x
    // cannot be 0 in the division.
    if (!(a.x < x && x <= b.x)) continue;
    const float t = std::clamp((x - a.x) / (b.x - a.x), 0.f, 1.f);
    top = a.y + (b.y - a.y) * t;
    const float wa = vineWidths[size_t(i - 1)], wb = vineWidths[size_t(i)];
    // Both edges are interpolated on their own. Halfway between tops 1 and 2 with widths 3 and
    // 2.5, the top is 1.5 and the bottom, between -2 and -0.5, is -1.25.
    bottom = (a.y - wa) + ((b.y - wb) - (a.y - wa)) * t;
    return true;
  }
  return false;
}

glm::vec3 ScrollingVine::GetCentralPosition(glm::vec3 position) {
  float top = 0, bottom = 0;
  if (!EdgesAt(position.x, top, bottom)) return position;
  return {position.x, (top + bottom) / 2, position.z};
}

bool ScrollingVine::IsPositionInside(glm::vec3 position, float radius) {
  float top = 0, bottom = 0;
  if (!EdgesAt(position.x, top, bottom)) return false;
  if (topLineIndicator) topLineIndicator->transform().SetPosition(glm::vec3(position.x, top, 0));
  if (bottomLineIndicator) bottomLineIndicator->transform().SetPosition(glm::vec3(position.x, bottom, 0));
  // True means contact, touching included: with edges at 1.5 and -1.5 and a radius of 0.5, y = 1
  // counts and y = 0.9 does not.
  return position.y + radius >= top || position.y - radius <= bottom;
}

glm::vec3 ScrollingVine::GetFinalContentPosition() {
  const int count = PointCount();
  if (count == 0 || vineWidths.size() != size_t(count)) return glm::vec3(0);
  const glm::vec3 last = TopPoint(count - 1);
  // Each point grown moves the last one a unit right and takes one off continueFor, so the x sum
  // only drifts with the scroll: 12 + 3 and 13 + 2 are the same place. Before the Update that
  // starts the count, nothing is added.
  const float ahead = continueFor >= 0 ? static_cast<float>(continueFor) : 0.f;
  return {last.x + ahead, (last.y + BottomPoint(count - 1).y) / 2, 0};
}

KAVEL_COMPONENT(VineAppendage) {
  FIELD(unitWidth);
  FIELD(grapes);
  FIELD(childAppendages);
}

// scrollsBackground_ is not listed, as OnEnable works it out afresh.
KAVEL_COMPONENT(ScrollingVine) {
  FIELD(topLine).Required();
  FIELD(bottomLine).Required();
  FIELD(scrollSpeed);
  FIELD(vineWidth);
  FIELD(isEnded);
  FIELD(continueFor);
  FIELD(leafDistance);
  FIELD(leafProbability);
  FIELD(minLeafScale);
  FIELD(maxLeafScale);
  FIELD(appendageProbability);
  FIELD(topLeafsOffset);
  FIELD(topLineIndicator);
  FIELD(bottomLineIndicator);
  FIELD(leafPrefabs);
  FIELD(leafs);
  FIELD(background);
  FIELD(bgScrollFactor);
  FIELD(leftBound);
  FIELD(rightBound);
  FIELD(centerYPos);
  FIELD(hasStarted);
  FIELD(vineWidths);
  CHECK_DATA(CheckLeafPrefabs);
}

}  // namespace kavel
