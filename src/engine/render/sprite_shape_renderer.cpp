/*
 * Keeps an editable list of control points and turns it into two cached meshes: a triangulated
 * fill and a textured strip along the edge. Edits are checked on a copy of the list before the
 * list itself changes. Drawing calls Build, which samples the curve through Outline and rebuilds
 * both meshes only when an input differs from the last build. AppendPart then moves the chosen
 * mesh to world space and appends it, with part 0 the fill and part 1 the edge.
 */
#include "engine/render/sprite_shape_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/object.h"

namespace kavel {

namespace {
// The curve is at p1 when t is 0 and at p2 when t is 1; p0 and p3 only bend it, so consecutive
// segments join without a gap.
glm::vec2 CatmullRom(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Works for anticlockwise triangles only. A point on a side counts as inside, so a corner that
// merely touches a candidate ear blocks it.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Ear clipping of a simple polygon whose points run anticlockwise. A polygon that crosses itself still
/// gets triangles (the ears left are cut as a fan), never a hang.
std::vector<uint32_t> Triangulate(const std::vector<glm::vec2>& poly) {
  std::vector<uint32_t> out, left;
  for (uint32_t i = 0; i < poly.size(); ++i) left.push_back(i);
  size_t guard = 0;
  // Each pass cuts one ear or leaves the loop, so n corners need n - 3 passes at most before the
  // last triangle.
  while (left.size() > 3 && guard++ < poly.size() * poly.size()) {
    bool cut = false;
    for (size_t i = 0; i < left.size(); ++i) {
      uint32_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
      if (Cross(poly[b] - poly[a], poly[c] - poly[b]) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (uint32_t j : left)
        if (j != a && j != b && j != c && InTriangle(poly[j], poly[a], poly[b], poly[c])) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + long(i));
      cut = true;
      break;
    }
    if (!cut) break;
  }
  // Normally three corners are left here and this adds the one closing triangle.
  for (size_t i = 1; i + 1 < left.size(); ++i) out.insert(out.end(), {left[0], left[i], left[i + 1]});
  return out;
}

// Without a sprite or texture the uvs span the whole 0 to 1 range, so callers need no special
// case.
void SpriteUv(const render::Sprite* s, glm::vec2& uv0, glm::vec2& uv1) {
  uv0 = glm::vec2(0), uv1 = glm::vec2(1);
  if (!s || !s->texture) return;
  glm::vec2 size(std::max(s->texture->width(), 1), std::max(s->texture->height(), 1));
  uv0 = glm::vec2(s->rect.x, s->rect.y) / size;
  uv1 = glm::vec2(s->rect.x + s->rect.z, s->rect.y + s->rect.w) / size;
}
}  // namespace

glm::vec3 SpriteShapeRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PointCount())
    throw std::out_of_range(fmt::format("point {} of a sprite shape of {} points", index, PointCount()));
  return points[size_t(index)];
}

// Throws before the real list is touched, so a refused edit leaves the shape as it was. Distance
// is measured in x and y only; z does not count.
void SpriteShapeRenderer::CheckNeighbours(int index, const glm::vec3& p, int skip) const {
  // `index` is where the point will stand; `skip` is the point it replaces (-1: none).
  std::vector<glm::vec3> after = points;
  if (skip >= 0) {
    after[size_t(skip)] = p;
  } else {
    after.insert(after.begin() + index, p);
  }
  int n = static_cast<int>(after.size());
  for (int d : {-1, 1}) {
    int j = index + d;
    // On a closed shape of 4 points, point 0 is also checked against point 3. With two points
    // there is no wrap, as the plain neighbour is already the only other point.
    if (closed && n > 2) j = (j + n) % n;
    if (j < 0 || j >= n || j == index) continue;
    float distance = glm::length(glm::vec2(after[size_t(j)] - p));
    if (distance < minPointDistance)
      throw std::invalid_argument(
          fmt::format("Point {} at ({}, {}) is too close to neighbor {} ({} apart, at least {})", index, p.x,
                      p.y, j, distance, minPointDistance));
  }
}

void SpriteShapeRenderer::InsertPointAt(int index, const glm::vec3& position) {
  if (index < 0 || index > PointCount())
    throw std::out_of_range(fmt::format("insert at {} in a sprite shape of {} points", index, PointCount()));
  CheckNeighbours(index, position, -1);
  points.insert(points.begin() + index, position);
}

void SpriteShapeRenderer::SetPosition(int index, const glm::vec3& position) {
  // Called for its range check alone; the returned point is not needed.
  GetPosition(index);
  CheckNeighbours(index, position, index);
  points[size_t(index)] = position;
}

void SpriteShapeRenderer::RemovePointAt(int index) {
  GetPosition(index);
  points.erase(points.begin() + index);
}

Material* SpriteShapeRenderer::GetMaterial(int index) {
  if (index == 0) return material();
  if (index != 1) return nullptr;
  // A material assigned to edgeMaterial after the copy was made no longer matches the instance, so
  // a fresh copy is taken from the new one.
  if (!edgeInstance_ || edgeMaterial != edgeInstance_) {
    // With no edge material set, this copies the renderer's material, and from then on the edge no
    // longer shares it.
    edgeInstance_ = std::make_shared<Material>(PartMaterial(1));
    edgeInstance_->name += " (Instance)";
    edgeMaterial = edgeInstance_;
  }
  return edgeInstance_.get();
}

Material& SpriteShapeRenderer::PartMaterial(int part) const {
  if (part == 1 && edgeMaterial) return *edgeMaterial;
  return effectiveMaterial();
}

std::shared_ptr<Texture> SpriteShapeRenderer::PartTexture(int part) const {
  const auto& s = part == 1 ? edgeSprite : fillSprite;
  return s ? s->texture : nullptr;
}

std::vector<glm::vec2> SpriteShapeRenderer::Outline() const {
  std::vector<glm::vec2> out;
  int n = PointCount();
  if (n == 0) return out;
  // Neighbours past the ends wrap round on a closed shape and repeat the end point on an open one,
  // which gives the first and last curves their missing outer points.
  auto at = [&](int i) {
    if (closed) return glm::vec2(points[size_t((i % n + n) % n)]);
    return glm::vec2(points[size_t(std::clamp(i, 0, n - 1))]);
  };
  int segments = closed ? n : n - 1;
  int steps = smooth ? std::clamp(stepsPerSegment, 1, 64) : 1;
  // Each segment leaves out its end, which is the next one's start. Four points at 10 steps give
  // 40 samples when closed, and 30 plus the final point when open.
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k < steps; ++k) {
      float t = float(k) / float(steps);
      out.push_back(smooth ? CatmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), t) : at(s));
    }
  if (!closed) out.push_back(at(n - 1));
  return out;
}

void SpriteShapeRenderer::Build() const {
  Inputs now{points,           closed,           smooth,    stepsPerSegment,
             fillSprite.get(), edgeSprite.get(), edgeWidth, edgeOffset};
  // Sprites take part in this comparison by pointer, not by content.
  if (hasBuilt_ && now == built_) return;
  built_ = std::move(now);
  hasBuilt_ = true;
  fill_ = {};
  edge_ = {};
  std::vector<glm::vec2> line = Outline();
  // Too few samples leave both meshes empty, and that result is cached like any other.
  if (line.size() < 2) return;

  float area = 0;  // twice the signed area: above 0 when the points run anticlockwise
  for (size_t i = 0; i < line.size(); ++i) area += Cross(line[i], line[(i + 1) % line.size()]);
  // The edge's outward side: on a closed shape away from the inside, on an open one to the left of the
  // way.
  // Left of the way is inside an anticlockwise outline, so there the outward side is the right.
  float outward = closed && area > 0 ? -1.f : 1.f;

  if (closed && line.size() >= 3) {
    std::vector<glm::vec2> poly = line;
    // Triangulate needs anticlockwise points. Only this copy is turned round; the edge below still
    // follows the order of the control points.
    if (area < 0) std::reverse(poly.begin(), poly.end());
    glm::vec2 lo = poly[0], hi = poly[0];
    for (glm::vec2 p : poly) lo = glm::min(lo, p), hi = glm::max(hi, p);
    glm::vec2 uv0, uv1;
    SpriteUv(fillSprite.get(), uv0, uv1);
    glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
    for (glm::vec2 p : poly) {
      fill_.positions.push_back(p);
      // The fill picture is stretched over the bounding box: a point halfway across the box takes
      // the u halfway between uv0 and uv1.
      fill_.uvs.push_back(uv0 + (p - lo) / span * (uv1 - uv0));
    }
    fill_.indices = Triangulate(poly);
  }

  if (!edgeSprite || edgeWidth <= 0) return;
  std::vector<glm::vec2> path = line;
  // Repeating the first point makes the closing piece an ordinary one for the loops below.
  if (closed) path.push_back(line[0]);
  size_t n = path.size();
  // Normals at the points, the mean of the pieces on either side (a closed path wraps round).
  std::vector<glm::vec2> normal(n);
  for (size_t i = 0; i < n; ++i) {
    // On a closed path the last entry equals the first, so the point before the start is path[n -
    // 2].
    glm::vec2 before = i > 0 ? path[i] - path[i - 1] : (closed ? path[0] - path[n - 2] : path[1] - path[0]);
    glm::vec2 after =
        i + 1 < n ? path[i + 1] - path[i] : (closed ? path[1] - path[0] : path[i] - path[i - 1]);
    // Pieces without length, and two directions that cancel out, have no direction to normalize; a
    // fixed one stands in and keeps NaN out of the mesh.
    auto unit = [](glm::vec2 v) { return glm::length(v) > 1e-9f ? glm::normalize(v) : glm::vec2(1, 0); };
    glm::vec2 t = unit(unit(before) + unit(after));
    normal[i] = glm::vec2(-t.y, t.x) * outward;
  }
  glm::vec2 uv0, uv1;
  SpriteUv(edgeSprite.get(), uv0, uv1);
  glm::vec2 sz = edgeSprite->size();
  // A tile keeps the picture's proportions: a sprite of 2 by 1 units on a strip 0.5 wide repeats
  // every 1 unit.
  float tile = sz.y > 0 ? edgeWidth * sz.x / sz.y : edgeWidth;
  tile = std::max(tile, 1e-4f);
  // For a width of 0.5, offset 0 gives -0.25 to 0.25 and offset 0.5 gives 0 to 0.5, measured along
  // the outward normal.
  float inner = edgeWidth * (edgeOffset - 0.5f), outer = edgeWidth * (edgeOffset + 0.5f);
  float along = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    float length = glm::length(path[i + 1] - path[i]);
    if (length <= 1e-9f) continue;
    // Cut the piece where a tile of the picture ends, so that every tile shows the picture whole.
    float a = 0;
    // With a tile of 1, along at 0.6 and a piece of length 1, the first quad runs from 0 to 0.4
    // with u from 0.6 to 1, and the second from 0.4 to 1 with u from 0 to 0.6.
    while (a < length - 1e-6f) {
      // The small addition stops rounding from placing a cut that lies exactly on a tile's end
      // back in the tile just finished.
      float tileIndex = std::floor((along + a) / tile + 1e-5f);
      float b = std::min(length, (tileIndex + 1) * tile - along);
      // If rounding leaves no room before the tile's end, a whole tile is stepped instead, so that
      // the loop always advances.
      if (b <= a + 1e-6f) b = std::min(length, a + tile);
      float ua = (along + a) / tile - tileIndex, ub = (along + b) / tile - tileIndex;
      glm::vec2 pa = glm::mix(path[i], path[i + 1], a / length),
                pb = glm::mix(path[i], path[i + 1], b / length);
      auto normalAt = [&](float f) {
        glm::vec2 n = glm::mix(normal[i], normal[i + 1], f);
        return glm::length(n) > 1e-6f ? glm::normalize(n) : normal[i];
      };
      glm::vec2 na = normalAt(a / length), nb = normalAt(b / length);
      uint32_t base = static_cast<uint32_t>(edge_.positions.size());
      edge_.positions.insert(edge_.positions.end(),
                             {pa + na * inner, pb + nb * inner, pa + na * outer, pb + nb * outer});
      float u0 = glm::mix(uv0.x, uv1.x, ua), u1 = glm::mix(uv0.x, uv1.x, ub);
      edge_.uvs.insert(edge_.uvs.end(), {{u0, uv0.y}, {u1, uv0.y}, {u0, uv1.y}, {u1, uv1.y}});
      edge_.indices.insert(edge_.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
      a = b;
    }
    // Carried over to the next piece so that the pattern runs on across corners.
    along += length;
  }
}

void SpriteShapeRenderer::AppendPart(int part, std::vector<Vertex>& vertices,
                                     std::vector<uint32_t>& indices) const {
  Build();
  const Mesh& mesh = part == 0 ? fill_ : edge_;
  if (mesh.indices.empty()) return;
  const glm::mat4& m = transform().localToWorld();
  uint32_t base = static_cast<uint32_t>(vertices.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    vertices.push_back({glm::vec3(m * glm::vec4(mesh.positions[i], 0, 1)), mesh.uvs[i], color});
  // Mesh indices count from 0, so they are shifted past the vertices already in the list.
  for (uint32_t i : mesh.indices) indices.push_back(base + i);
}

void SpriteShapeRenderer::AppendGeometry(std::vector<Vertex>& vertices,
                                         std::vector<uint32_t>& indices) const {
  AppendPart(0, vertices, indices);
  AppendPart(1, vertices, indices);
}

KAVEL_COMPONENT(SpriteShapeRenderer) {
  BASE(Renderer);
  FIELD(points);
  FIELD(closed);
  FIELD(smooth);
  FIELD(stepsPerSegment);
  FIELD(fillSprite);
  FIELD(edgeSprite);
  FIELD(edgeWidth);
  FIELD(edgeOffset);
  FIELD(color);
  FIELD(edgeMaterial);
  FIELD(minPointDistance);
}

}  // namespace kavel
