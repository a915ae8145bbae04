#include "engine/book/page_curl_book.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/finger.h"
#include "engine/touch/touch_input.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kavel::book {

namespace {
constexpr float kShadowWidth = 0.22f;  ///< of a page's width, at the middle of a turn
constexpr float kTapSeconds = 0.3f;    ///< a finger lifted this soon, having hardly moved, taps the page
constexpr float kTapDistance = 0.04f;  ///< of a page's width

float Ease(float t) { return t * t * (3 - 2 * t); }

ui::RectTransform* RectOf(Object* o) { return o ? o->GetComponent<ui::RectTransform>() : nullptr; }

ui::ClipRegion& RegionOf(Object& o) {
  if (auto* r = o.GetComponent<ui::ClipRegion>()) return *r;
  return *o.AddComponent<ui::ClipRegion>();
}

void Show(Object* o) {
  if (!o) return;
  ui::ClipRegion& r = RegionOf(*o);
  r.hidden = false;
  r.planes.clear();
  r.screenTransform = glm::mat4(1);
}

void Hide(Object* o) {
  if (!o) return;
  ui::ClipRegion& r = RegionOf(*o);
  r.hidden = true;
  r.planes.clear();
  r.screenTransform = glm::mat4(1);
}

/// A line of the book's plane as a cut in screen pixels: keeps the side where dot(n, p - at) <= 0.
ui::HalfPlane Cut(const PageCurlBook& book, glm::vec2 n, glm::vec2 at) {
  glm::vec2 a = book.FromBookPlane(at), b = book.FromBookPlane(at + glm::vec2(-n.y, n.x));
  glm::vec2 inside = book.FromBookPlane(at - n);
  glm::vec2 d = b - a;
  glm::vec2 sn(d.y, -d.x);
  if (glm::dot(sn, inside - a) > 0) sn = -sn;
  float l = glm::length(sn);
  if (l > 0) sn /= l;
  return ui::HalfPlane{sn, glm::dot(sn, a)};
}

/// The cut along the line from p0 to p1 that keeps the side holding `inside`, all in the book's plane.
ui::HalfPlane CutThrough(const PageCurlBook& book, glm::vec2 p0, glm::vec2 p1, glm::vec2 inside) {
  glm::vec2 d = p1 - p0;
  glm::vec2 n(d.y, -d.x);
  if (glm::dot(n, inside - p0) > 0) n = -n;
  float l = glm::length(n);
  return Cut(book, l > 0 ? n / l : n, p0);
}

glm::mat4 Affine(const glm::mat3& m) {
  return glm::mat4(glm::vec4(m[0][0], m[0][1], 0, 0), glm::vec4(m[1][0], m[1][1], 0, 0),
                   glm::vec4(0, 0, 1, 0), glm::vec4(m[2][0], m[2][1], 0, 1));
}
}  // namespace

glm::vec2 PageCurlBook::PageSize() const {
  auto* rt = GetComponent<ui::RectTransform>();
  if (!rt) return {0, 0};
  glm::vec2 size = rt->rect().max - rt->rect().min;
  return {size.x * 0.5f, size.y};
}

// The book's plane sits in the rectangle's local space with its origin at the bottom of the spine.
glm::vec2 PageCurlBook::FromBookPlane(glm::vec2 p) const {
  auto* rt = GetComponent<ui::RectTransform>();
  if (!rt) return p;
  glm::vec2 origin((rt->rect().min.x + rt->rect().max.x) * 0.5f, rt->rect().min.y);
  return glm::vec2(transform().localToWorld() * glm::vec4(origin + p, 0, 1));
}

glm::vec2 PageCurlBook::ToBookPlane(glm::vec2 screen) const {
  auto* rt = GetComponent<ui::RectTransform>();
  if (!rt) return screen;
  glm::vec2 origin((rt->rect().min.x + rt->rect().max.x) * 0.5f, rt->rect().min.y);
  glm::vec2 local(transform().worldToLocal() * glm::vec4(screen, transform().position().z, 1));
  return local - origin;
}

void PageCurlBook::OnEnable() {
  Ref<PageCurlBook> self(this);
  TouchInput::OnFingerDown().AddListener(this, [self](const Finger& f) {
    if (self) self->OnFingerDown(f);
  });
  TouchInput::OnFingerUpdate().AddListener(this, [self](const Finger& f) {
    if (self) self->OnFingerUpdate(f);
  });
  TouchInput::OnFingerUp().AddListener(this, [self](const Finger& f) {
    if (self) self->OnFingerUp(f);
  });
  Initialise();
}

void PageCurlBook::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  // A page left half turned would stay folded: it falls back.
  if (turn_.active) {
    turn_ = Turn{};
    RefreshPages();
  }
}

void PageCurlBook::Initialise() {
  turn_ = Turn{};
  currentPaper = std::clamp(currentPaper, 0, static_cast<int>(papers.size()));
  RefreshPages();
}

bool PageCurlBook::CanFlipForward() const {
  // A book with only its closing paper keeps it from turning: its last flippable paper is below 0.
  int last = std::min(lastFlippablePaper, static_cast<int>(papers.size()) - 1);
  return currentPaper <= last;
}

void PageCurlBook::RefreshPages() {
  // Fronts lie over the right half, backs over the left, each filling it.
  for (Paper& p : papers) {
    if (auto* rt = RectOf(p.Front.get())) {
      rt->SetAnchors({0.5f, 0}, {1, 1});
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = {0, 0};
    }
    if (auto* rt = RectOf(p.Back.get())) {
      rt->SetAnchors({0, 0}, {0.5f, 1});
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = {0, 0};
    }
  }
  ApplyPages();
}

bool PageCurlBook::FlipForward(float seconds) {
  if (turn_.active || !CanFlipForward()) return false;
  glm::vec2 size = PageSize();
  return Begin(true, {size.x, 0}, seconds);
}

bool PageCurlBook::FlipBackward(float seconds) {
  if (turn_.active || !CanFlipBackward()) return false;
  glm::vec2 size = PageSize();
  return Begin(false, {-size.x, 0}, seconds);
}

bool PageCurlBook::Begin(bool forward, glm::vec2 corner, float seconds) {
  turn_ = Turn{};
  turn_.active = true;
  turn_.forward = forward;
  turn_.corner = corner;
  turn_.held = corner;
  turn_.animating = true;
  turn_.from = 0;
  turn_.to = 1;
  turn_.duration = seconds > 0 ? seconds : flipTime;
  ApplyPages();
  return true;
}

void PageCurlBook::OnFingerDown(const Finger& f) {
  if (!interactable || turn_.active || !IsActiveAndEnabled()) return;
  glm::vec2 size = PageSize();
  if (size.x <= 0 || size.y <= 0) return;
  glm::vec2 p = ToBookPlane(f.screenPosition);
  if (p.y < 0 || p.y > size.y || std::abs(p.x) > size.x) return;
  if (std::abs(p.x) < size.x * (1 - grabWidth)) return;
  bool forward = p.x > 0;
  if (forward ? !CanFlipForward() : !CanFlipBackward()) return;
  turn_ = Turn{};
  turn_.active = true;
  turn_.forward = forward;
  turn_.corner = {forward ? size.x : -size.x, p.y < size.y * 0.5f ? 0.f : size.y};
  turn_.byFinger = true;
  turn_.finger = f.index;
  // The corner comes to the finger: the page lifts as far as the finger is in from the edge.
  turn_.held = Reach(turn_.corner, {p.x, turn_.corner.y}, size);
  tapHold_ = 0;
  ApplyPages();
}

void PageCurlBook::OnFingerUpdate(const Finger& f) {
  if (!turn_.active || !turn_.byFinger || f.index != turn_.finger || f.down) return;
  tapHold_ += clock::UnscaledDeltaTime();
  glm::vec2 size = PageSize();
  glm::vec2 start = ToBookPlane(f.startScreenPosition);
  glm::vec2 p = ToBookPlane(f.screenPosition);
  // The corner moves as the finger moves, from where it was taken.
  glm::vec2 wanted =
      glm::vec2(turn_.corner.x, turn_.corner.y) + (p - start) + glm::vec2(start.x - turn_.corner.x, 0);
  turn_.held = Reach(turn_.corner, wanted, size);
}

void PageCurlBook::OnFingerUp(const Finger& f) {
  if (!turn_.active || !turn_.byFinger || f.index != turn_.finger) return;
  glm::vec2 size = PageSize();
  float moved = glm::length(ToBookPlane(f.screenPosition) - ToBookPlane(f.startScreenPosition));
  bool tap = tapHold_ <= kTapSeconds && moved <= size.x * kTapDistance;
  float progress = TurnProgress(turn_.corner, turn_.held);
  // Carried past the spine, or tapped: over it goes; else it falls back.
  bool over = tap || progress >= 0.5f;
  turn_.byFinger = false;
  turn_.animating = true;
  turn_.from = progress;
  turn_.to = over ? 1.f : 0.f;
  turn_.elapsed = 0;
  turn_.duration = std::max(flipTime * std::abs(turn_.to - turn_.from), 0.05f);
}

void PageCurlBook::Update() {
  if (!turn_.active || !turn_.animating) return;
  turn_.elapsed += clock::DeltaTime();
  float k = turn_.duration > 0 ? std::min(turn_.elapsed / turn_.duration, 1.f) : 1.f;
  float t = turn_.from + (turn_.to - turn_.from) * Ease(k);
  turn_.held = FlipPath(turn_.corner, t, PageSize());
  if (k >= 1) Finish();
}

void PageCurlBook::Finish() {
  bool over = turn_.to >= 1;
  bool forward = turn_.forward;
  turn_ = Turn{};
  if (over) currentPaper += forward ? 1 : -1;
  currentPaper = std::clamp(currentPaper, 0, static_cast<int>(papers.size()));
  ApplyPages();
  if (over) onFlip();
}

void PageCurlBook::LateUpdate() {
  if (turn_.active) ApplyPages();
}

void PageCurlBook::HideShadows() {
  for (Ref<Object>& s : pageShadows) Hide(s.get());
}

void PageCurlBook::ApplyPages() {
  const int n = static_cast<int>(papers.size());
  auto front = [&](int i) -> Object* { return i >= 0 && i < n ? papers[i].Front.get() : nullptr; };
  auto back = [&](int i) -> Object* { return i >= 0 && i < n ? papers[i].Back.get() : nullptr; };
  for (Paper& p : papers) {
    Hide(p.Front.get());
    Hide(p.Back.get());
  }
  std::optional<Fold> fold;
  if (turn_.active) fold = FoldFor(turn_.corner, turn_.held);
  if (!fold) {
    Show(back(currentPaper - 1));
    Show(front(currentPaper));
    HideShadows();
    return;
  }

  // The turning paper's face that still lies flat, the face that has lifted (drawn mirrored over it),
  // and the spread beneath.
  const int c = TurningPaper();
  Object* flat = turn_.forward ? front(c) : back(c);
  Object* lifted = turn_.forward ? back(c) : front(c);
  Object* beneath = turn_.forward ? front(c + 1) : back(c - 1);
  Object* other = turn_.forward ? back(c - 1) : front(c + 1);

  const ui::HalfPlane keepFlat = Cut(*this, fold->normal, fold->point);  // not lifted

  Show(other);
  Show(beneath);
  if (flat) {
    ui::ClipRegion& r = RegionOf(*flat);
    r.hidden = false;
    r.planes = {keepFlat};
    r.screenTransform = glm::mat4(1);
  }
  if (lifted) {
    // Its face as laid out on the other half, turned over at the spine, then folded back over.
    glm::mat3 spine(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
    glm::mat4 plane = Affine(fold->Mirror() * spine);
    auto* rt = GetComponent<ui::RectTransform>();
    glm::vec2 origin =
        rt ? glm::vec2((rt->rect().min.x + rt->rect().max.x) * 0.5f, rt->rect().min.y) : glm::vec2(0);
    glm::mat4 toPlane = glm::translate(glm::mat4(1), glm::vec3(-origin, 0)) * transform().worldToLocal();
    glm::mat4 fromPlane = transform().localToWorld() * glm::translate(glm::mat4(1), glm::vec3(origin, 0));
    ui::ClipRegion& r = RegionOf(*lifted);
    r.hidden = false;
    r.planes = {keepFlat};
    r.screenTransform = fromPlane * plane * toPlane;
  }
  // Drawn in this order: the other page and the one beneath, the flat face, the lifted face, the shadows.
  // Set once as the turn starts: moving objects changes the hierarchy, which costs a rebuild.
  if (!turn_.ordered) {
    turn_.ordered = true;
    int last = static_cast<int>(object().Children().size()) - 1;
    for (Object* o : {other, beneath, flat, lifted})
      if (o && o->Parent() == &object()) o->SetSiblingIndex(last);
    for (Ref<Object>& s : pageShadows)
      if (s && s->Parent() == &object()) s->SetSiblingIndex(last);
  }

  if (enableShadowEffect)
    PlaceShadows(*fold, std::sin(TurnProgress(turn_.corner, turn_.held) * 3.14159265f));
  else
    HideShadows();
}

void PageCurlBook::PlaceShadows(const Fold& fold, float strength) {
  glm::vec2 size = PageSize();
  auto* book = GetComponent<ui::RectTransform>();
  if (!book) return;
  float length = 2 * std::sqrt(size.x * size.x + size.y * size.y);
  float width = size.x * kShadowWidth * std::max(strength, 0.2f);
  // From the bottom-left of the book's rectangle, where the shadows are anchored.
  glm::vec2 at = fold.point + glm::vec2(size.x, 0);
  for (size_t i = 0; i < pageShadows.size() && i < 2; ++i) {
    Object* s = pageShadows[i].get();
    auto* rt = RectOf(s);
    if (!rt) continue;
    // The first falls on the page beneath, across the lifted side; the second on the turning page, back
    // from the fold. Each darkens at the fold and clears away from it.
    glm::vec2 into = i == 0 ? fold.normal : -fold.normal;
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = at;
    rt->sizeDelta = {width, length};
    float angle = std::atan2(into.y, into.x);
    s->transform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
    if (auto* image = s->GetComponent<ui::Image>()) image->color.w = 0.55f * strength;
    ui::ClipRegion& r = RegionOf(*s);
    r.hidden = false;
    r.screenTransform = glm::mat4(1);
    float outer = turn_.forward ? size.x : -size.x;
    if (i == 0) {
      // Within the page beneath, on the lifted side.
      r.planes = {Cut(*this, -fold.normal, fold.point), Cut(*this, {0, -1}, {0, 0}),
                  Cut(*this, {0, 1}, {0, size.y}), Cut(*this, {turn_.forward ? 1.f : -1.f, 0}, {outer, 0})};
    } else {
      // Within the turning page as it is folded over.
      glm::mat3 m = fold.Mirror();
      auto mirror = [&](glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1)); };
      glm::vec2 mid = mirror({outer * 0.5f, size.y * 0.5f});
      r.planes = {Cut(*this, fold.normal, fold.point),
                  CutThrough(*this, mirror({0, 0}), mirror({outer, 0}), mid),
                  CutThrough(*this, mirror({0, size.y}), mirror({outer, size.y}), mid),
                  CutThrough(*this, mirror({outer, 0}), mirror({outer, size.y}), mid)};
    }
  }
}

KAVEL_RECORD(Paper) {
  FIELD(Front);
  FIELD(Back);
  FIELD(Section);
}

KAVEL_COMPONENT(PageCurlBook) {
  FIELD(papers);
  FIELD(currentPaper);
  FIELD(lastFlippablePaper);
  FIELD(pageShadows);
  FIELD(enableShadowEffect);
  FIELD(interactable);
  FIELD(flipTime);
  FIELD(grabWidth);
  FIELD(onFlip);
  OPERATION(RefreshPages);
  OPERATION(Initialise);
  OPERATION(FlipForward);
  OPERATION(FlipBackward);
}

}  // namespace kavel::book
