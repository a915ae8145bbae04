#include "minigames/wine/wine_flow_puzzle.h"

#include <cmath>
#include <limits>

#include "engine/physics/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/wine/last_supper_wine_cup.h"

namespace kavel {
namespace {

// The game's own layer for napkins, named before any stage data is read.
[[maybe_unused]] const bool kNapkinLayerNamed = SetLayerName(kCatchableSpritesSlot, kCatchableSpritesLayer);

// A direction this short or shorter counts as none: the wine stops growing rather than divide by it.
constexpr float kShortestDirection = 1e-5f;
// A napkin's axis this near to upright or level is taken as exactly so.
constexpr float kAxisHair = 1e-5f;
// A draining piece shorter than this is gone.
constexpr float kDrainedLength = 0.01f;

glm::vec3 Normalised(glm::vec3 v) {
  float length = glm::length(v);
  return length > kShortestDirection ? v / length : glm::vec3(0);
}

// A piece's points in world units, whatever space its line keeps them in.
glm::vec3 PointOf(const LineRenderer& line, int index) {
  glm::vec3 p = line.GetPosition(index);
  return line.useWorldSpace ? p : line.transform().TransformPoint(p);
}

void SetPointOf(LineRenderer& line, int index, glm::vec3 world) {
  if (line.positionCount() != 2) line.SetPositionCount(2);
  line.SetPosition(index, line.useWorldSpace ? world : line.transform().InverseTransformPoint(world));
}

}  // namespace

bool TableBounds::Contains(const glm::vec3& p) const {
  glm::vec2 half = glm::vec2(size) * 0.5f;
  return p.x >= center.x - half.x && p.x <= center.x + half.x && p.y >= center.y - half.y &&
         p.y <= center.y + half.y;
}

// ---- the puzzle ----

void WineFlowPuzzle::OnEnable() {
  if (!startPoint || !wineLinePrefab) return;
  currentWineFlow = CreateFlow(startPoint->transform().position(), startDirection);
}

void WineFlowPuzzle::OnDisable() {
  for (Object* child : object().Children())
    if (!child->IsDestroyed() && child->GetComponent<WineFlow>()) Object::Destroy(child);
  currentWineFlow.Reset();
}

WineFlow* WineFlowPuzzle::CreateFlow(glm::vec3 start, glm::vec3 direction) {
  Object* holder = Object::Create("WineFlow", &object());
  auto* flow = holder->AddComponent<WineFlow>();  // it disables itself as it wakes
  flow->puzzle = this;
  flow->startPoint = start;
  flow->direction = direction;
  flow->SetEnabled(true);
  return flow;
}

std::vector<WineFlow*> WineFlowPuzzle::Flows() const {
  std::vector<WineFlow*> flows;
  for (Object* child : object().Children()) {
    if (child->IsDestroyed()) continue;
    if (auto* flow = child->GetComponent<WineFlow>()) flows.push_back(flow);
  }
  return flows;
}

void WineFlowPuzzle::RefreshNapkin(Ref<Object> napkin) {
  if (!napkin) return;
  // A refresh may split flows off; those are new and have nothing to do with this turn.
  std::vector<Ref<WineFlow>> flows;
  for (WineFlow* flow : Flows()) flows.emplace_back(flow);
  for (const Ref<WineFlow>& flow : flows)
    if (flow) flow->RefreshNapkin(napkin);
}

glm::vec3 WineFlowPuzzle::RepositionOnSeam(glm::vec3 point) const {
  if (seamPositions.empty()) return point;
  float best = seamPositions.front();
  for (float seam : seamPositions)
    if (std::abs(seam - point.x) < std::abs(best - point.x)) best = seam;
  point.x = best;
  return point;
}

bool WineFlowPuzzle::HasCrossedSeam(glm::vec3 start, glm::vec3 end) const {
  for (float s : seamPositions)
    if ((start.x < s && s <= end.x) || (end.x <= s && s < start.x)) return true;
  return false;
}

// ---- a flow ----

void WineFlow::Awake() {
  // Made disabled: its maker sets it up and then enables it.
  SetEnabled(false);
}

void WineFlow::OnEnable() {
  if (!puzzle || !puzzle->wineLinePrefab) return;
  napkinCollisions.clear();
  directions_.clear();
  NewPiece(puzzle->RepositionOnSeam(startPoint), direction);
  lastNapkin.Reset();
  state = EnumFlowState::kGrowing;
}

void WineFlow::OnDisable() {
  for (LineRenderer* piece : Pieces()) Object::Destroy(&piece->object());
  if (splosh) Object::Destroy(splosh.get());
  splosh.Reset();
  napkinCollisions.clear();
  directions_.clear();
  lastNapkin.Reset();
}

std::vector<LineRenderer*> WineFlow::Pieces() const {
  std::vector<LineRenderer*> pieces;
  for (Object* child : object().Children()) {
    if (child->IsDestroyed()) continue;
    if (auto* line = child->GetComponent<LineRenderer>()) pieces.push_back(line);
  }
  return pieces;
}

NapkinCollision* WineFlow::FindCollision(const Object& napkin) {
  for (NapkinCollision& c : napkinCollisions)
    if (c.napkin.get() == &napkin) return &c;
  return nullptr;
}

LineRenderer* WineFlow::CreateLine(glm::vec3 start, const TemplateRef& prefab, Object& parent) {
  std::shared_ptr<Template> stored = prefab.LoadNow();
  if (!stored || !stored->Root()) {
    log::Error("{}: the wine piece template \"{}\" cannot be copied", Path(), prefab.Key());
    return nullptr;
  }
  Object* copy = stored->Instantiate(&parent);
  auto* line = copy->GetComponent<LineRenderer>();
  if (!line) {
    log::Error("{}: the wine piece template \"{}\" has no LineRenderer", Path(), prefab.Key());
    Object::Destroy(copy);
    return nullptr;
  }
  line->SetPositionCount(2);
  SetPointOf(*line, 0, start);
  SetPointOf(*line, 1, start);
  return line;
}

LineRenderer* WineFlow::NewPiece(glm::vec3 start, glm::vec3 along) {
  if (!puzzle) return nullptr;
  LineRenderer* piece = CreateLine(start, puzzle->wineLinePrefab, object());
  if (piece) {
    directions_.resize(Pieces().size() - 1);
    directions_.push_back(along);
  }
  return piece;
}

glm::vec3 WineFlow::DirectionOf(const LineRenderer& piece, size_t index) const {
  glm::vec3 along = Normalised(PointOf(piece, 1) - PointOf(piece, 0));
  if (along == glm::vec3(0) && index < directions_.size()) along = directions_[index];
  return along;
}

void WineFlow::Update() {
  if (!puzzle) return;
  switch (state) {
    case EnumFlowState::kGrowing:
      Grow();
      break;
    case EnumFlowState::kShrinking:
      Drain();
      break;
    case EnumFlowState::kComplete:
      break;
  }
}

void WineFlow::Grow() {
  std::vector<LineRenderer*> pieces = Pieces();
  if (!puzzle || pieces.empty()) return;
  LineRenderer& newest = *pieces.back();
  const glm::vec3 end = PointOf(newest, 1);
  const glm::vec3 next = end + direction * clock::DeltaTime() * puzzle->flowSpeed;
  SetPointOf(newest, 1, next);

  if (puzzle->HasCrossedSeam(end, next)) {
    // Into the seam: the wine runs along it from here, up or down as it was going.
    const glm::vec3 onSeam = puzzle->RepositionOnSeam(next);
    SetPointOf(newest, 1, onSeam);
    direction = Normalised(glm::vec3(0, direction.y, direction.z));
    NewPiece(onSeam, direction);
    return;
  }
  if (!puzzle->tableBounds.Contains(next)) {
    log::Info("Wine ran off table at ({}, {}, {})", next.x, next.y, next.z);
    state = EnumFlowState::kComplete;
    return;
  }
  Hit hit = Collide(newest, nullptr, lastNapkin.get());
  if (!hit) return;

  Object& thing = *hit.object;
  if (thing.Layer() == NameToLayer(kCatchableSpritesLayer)) {
    SetPointOf(newest, 1, hit.point);
    const int metBy = static_cast<int>(Pieces().size()) - 1;
    glm::vec3 along = thing.transform().right();
    along.z = 0;
    // An upright napkin's axis comes out of its rotation a hair off the vertical; the wine it sends on
    // would creep off the seam and, a hair to one side of it, cross it again at the next napkin.
    if (std::abs(along.x) < kAxisHair) along.x = 0;
    if (std::abs(along.y) < kAxisHair) along.y = 0;
    along = Normalised(along);
    if (glm::dot(along, direction) < 0) along = -along;
    direction = along;
    NewPiece(hit.point, direction);
    lastNapkin = &thing;
    if (!FindCollision(thing)) napkinCollisions.push_back(NapkinCollision{{}, &thing, metBy});
    return;
  }
  if (auto* cup = thing.GetComponent<LastSupperWineCup>()) {
    cup->isFilled = true;
    state = EnumFlowState::kShrinking;
    return;
  }
  if (puzzle->sploshPrefab) {
    if (std::shared_ptr<Template> stored = puzzle->sploshPrefab.LoadNow(); stored && stored->Root()) {
      Object* splash = Object::Copy(*stored->Root(), &puzzle->object());
      splash->transform().SetPosition(next);
      splash->SetActive(true);
      splosh = splash;
    }
  }
  state = EnumFlowState::kComplete;
}

WineFlow::Hit WineFlow::Collide(const LineRenderer& piece, const Object* only, const Object* ignore) const {
  const glm::vec3 from = PointOf(piece, 0), to = PointOf(piece, 1);
  const glm::vec2 along = glm::vec2(to - from);
  const float length = glm::length(along);
  if (length <= 0) return {};
  const int napkinLayer = NameToLayer(kCatchableSpritesLayer);
  const LayerMask mask = only ? LayerMask::Of(napkinLayer) : LayerMask::Everything();
  for (const RaycastHit2D& h : physics::RaycastAll(glm::vec2(from), along / length, length, mask)) {
    if (!h.collider) continue;
    Object& o = h.collider->object();
    if (o.Layer() == layer::kIgnoreRaycast) continue;
    if (ignore && &o == ignore) continue;
    if (only && &o != only) continue;
    log::Info("Wine collision with {}", o.Name());
    return Hit{&o, glm::vec3(h.point, 0)};
  }
  return {};
}

void WineFlow::Drain() {
  std::vector<LineRenderer*> pieces = Pieces();
  if (pieces.empty()) {
    Object::Destroy(&object());
    return;
  }
  LineRenderer& oldest = *pieces.front();
  const glm::vec3 from = PointOf(oldest, 0), to = PointOf(oldest, 1);
  const float step = puzzle->flowSpeed * clock::DeltaTime();
  const float remaining = glm::distance(from, to);
  const glm::vec3 moved = remaining <= step ? to : from + (to - from) * (step / remaining);
  if (glm::distance(moved, to) < kDrainedLength) {
    Object::Destroy(&oldest.object());
    if (pieces.size() == 1) Object::Destroy(&object());
  } else {
    SetPointOf(oldest, 0, moved);
  }
}

bool WineFlow::RefreshNapkin(Ref<Object> napkin) {
  if (!napkin || !puzzle) return false;
  std::vector<LineRenderer*> pieces = Pieces();
  if (NapkinCollision* record = FindCollision(*napkin)) {
    log::Info("Refreshing collision with {}", napkin->Name());
    const int i = record->wineLineIndex;
    if (i < 0 || i >= static_cast<int>(pieces.size())) return false;
    Hit hit = Collide(*pieces[size_t(i)], napkin.get(), nullptr);
    RevertTo(i);
    if (hit) {
      // The flow meets the napkin again as it grows, and follows its new angle.
      SetPointOf(*pieces[size_t(i)], 1, hit.point);
    } else {
      // The napkin has turned out of the way: the wine runs on past its old place.
      std::erase_if(napkinCollisions, [&](const NapkinCollision& c) { return c.napkin == napkin; });
    }
    return true;
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    Hit hit = Collide(*pieces[i], napkin.get(), nullptr);
    if (!hit) continue;
    log::Info("New collision with {}", napkin->Name());
    RevertTo(static_cast<int>(i));
    SetPointOf(*pieces[i], 1, hit.point);
    return true;
  }
  return false;
}

void WineFlow::RevertTo(int index) {
  log::Info("Reverting to wine line {}", index);
  std::vector<LineRenderer*> pieces = Pieces();
  if (index < 0 || index >= static_cast<int>(pieces.size())) return;
  if (index + 1 < static_cast<int>(pieces.size())) {
    LineRenderer& first = *pieces[size_t(index) + 1];
    WineFlow* away = puzzle->CreateFlow(PointOf(first, 0), DirectionOf(first, size_t(index) + 1));
    away->state = EnumFlowState::kShrinking;
    for (size_t k = size_t(index) + 1; k < pieces.size(); ++k) pieces[k]->object().SetParent(&away->object());
  }
  // The napkins met downstream of this piece were met by pieces that have just been split off. Their
  // records would point at pieces that the flow has not grown yet, and turning such a napkin would cut the
  // wrong wine; the flow records them afresh when it meets them again.
  std::erase_if(napkinCollisions, [&](const NapkinCollision& c) { return c.wineLineIndex > index; });
  direction = DirectionOf(*pieces[size_t(index)], size_t(index));
  if (state == EnumFlowState::kComplete) state = EnumFlowState::kGrowing;
  directions_.resize(size_t(index) + 1);
  lastNapkin.Reset();
}

KAVEL_RECORD(TableBounds) {
  FIELD(center);
  FIELD(size);
}

KAVEL_RECORD(NapkinCollision) {
  FIELD(napkin);
  FIELD(wineLineIndex);
}

KAVEL_COMPONENT(WineFlowPuzzle) {
  FIELD(wineLinePrefab);
  FIELD(startPoint);
  FIELD(sploshPrefab);
  FIELD(flowSpeed);
  FIELD(startDirection);
  FIELD(tableBounds);
  FIELD(seamPositions);
  FIELD(currentWineFlow);
  OPERATION(CreateFlow);
  OPERATION(RefreshNapkin);
  OPERATION(RepositionOnSeam);
  OPERATION(HasCrossedSeam);
}

KAVEL_COMPONENT(WineFlow) {
  FIELD(puzzle);
  FIELD(direction);
  FIELD(startPoint);
  FIELD(state);
  FIELD(lastNapkin);
  FIELD(napkinCollisions);
  FIELD(splosh);
  OPERATION(RefreshNapkin);
  OPERATION(Grow);
}

}  // namespace kavel
