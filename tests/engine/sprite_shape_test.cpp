#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

std::shared_ptr<render::Sprite> SpriteOf(int w, int h) {
  auto s = std::make_shared<render::Sprite>();
  s->texture = render::Texture::Create(w, h);
  s->rect = {0, 0, float(w), float(h)};
  s->pixelsPerUnit = float(h);  // one unit high
  return s;
}

float Area(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx) {
  float sum = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    glm::vec2 a(v[idx[i]].position), b(v[idx[i + 1]].position), c(v[idx[i + 2]].position);
    sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return sum;
}

TEST(SpriteShapeTest, PointsAreEditedByIndexAndRefusedTooCloseToANeighbour) {
  App app;
  auto* shape = Object::Create("Body")->AddComponent<SpriteShapeRenderer>();
  shape->InsertPointAt(0, {0, 0, 0});
  shape->InsertPointAt(1, {2, 0, 0});
  shape->InsertPointAt(1, {1, 1, 0});
  EXPECT_EQ(shape->GetPosition(1), glm::vec3(1, 1, 0));
  shape->SetPosition(2, {3, 0, 0});
  shape->RemovePointAt(0);
  ASSERT_EQ(shape->PointCount(), 2);
  EXPECT_EQ(shape->GetPosition(0), glm::vec3(1, 1, 0));

  struct Case {
    const char* what;
    std::function<void()> edit;
  } refused[] = {
      {"insert next to a point",
       [&] {
         shape->InsertPointAt(1, {1.005f, 1, 0});
       }},
      {"move onto a neighbour",
       [&] {
         shape->SetPosition(1, {1, 1.001f, 0});
       }},
  };
  for (const Case& c : refused) {
    try {
      c.edit();
      ADD_FAILURE() << c.what << " was not refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("too close to neighbor"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(shape->PointCount(), 2);  // a refused edit changes nothing
  EXPECT_EQ(shape->GetPosition(1), glm::vec3(3, 0, 0));
  EXPECT_THROW(shape->RemovePointAt(2), std::out_of_range);
  EXPECT_THROW(shape->InsertPointAt(3, {9, 9, 0}), std::out_of_range);
  shape->SetPosition(1, {3, 0.001f, 0});  // moving a point near where it was is no neighbour of its own
}

TEST(SpriteShapeTest, ClosedShapesFillTheirInsideAndEdgesRepeatTheirPictureWhole) {
  App app;
  auto* shape = Object::Create("Hill")->AddComponent<SpriteShapeRenderer>();
  shape->points = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {2, 3, 0}, {0, 1, 0}};  // a house
  shape->closed = true;
  shape->smooth = false;
  shape->fillSprite = SpriteOf(4, 4);
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  shape->AppendPart(0, v, idx);
  EXPECT_NEAR(Area(v, idx), 4 + 4 * 2 / 2.f, 1e-4);  // the box and the roof
  // The edge stands outwards: below the bottom side, whichever way the points run.
  shape->edgeSprite = SpriteOf(8, 4);
  shape->edgeOffset = 0.5f;
  for (int turn = 0; turn < 2; ++turn) {
    v.clear(), idx.clear();
    shape->AppendPart(1, v, idx);
    float lowest = 0;
    for (const Vertex& x : v) lowest = std::min(lowest, x.position.y);
    EXPECT_NEAR(lowest, -shape->edgeWidth, 0.01) << "turn " << turn;  // smoothed round the corners
    std::reverse(shape->points.begin(), shape->points.end());
  }
  shape->edgeSprite = nullptr;
  shape->edgeOffset = 0;
  // Clockwise points fill the same.
  std::reverse(shape->points.begin(), shape->points.end());
  v.clear(), idx.clear();
  shape->AppendPart(0, v, idx);
  EXPECT_NEAR(Area(v, idx), 8, 1e-4);
  // A concave outline (a U) fills only its inside.
  shape->points = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  v.clear(), idx.clear();
  shape->AppendPart(0, v, idx);
  EXPECT_NEAR(Area(v, idx), 9 - 2, 1e-4);

  // An open path of 5 units with an edge picture twice as wide as high, 0.5 units across: tiles of 1
  // unit, each showing the picture from u 0 to 1.
  shape->points = {{0, 0, 0}, {2.5f, 0, 0}, {5, 0, 0}};
  shape->closed = false;
  shape->edgeSprite = SpriteOf(8, 4);
  shape->edgeWidth = 0.5f;
  v.clear(), idx.clear();
  shape->AppendPart(0, v, idx);
  EXPECT_TRUE(idx.empty());  // an open shape has no inside
  shape->AppendPart(1, v, idx);
  EXPECT_EQ(idx.size(), 6u * 6);  // 2.5 + 2.5 units cut at 1, 2, 3, 4: six pieces
  EXPECT_NEAR(Area(v, idx), 5 * 0.5f, 1e-4);
  for (size_t q = 0; q < v.size(); q += 4) {
    float width = v[q + 1].position.x - v[q].position.x;
    EXPECT_NEAR(v[q + 1].uv.x - v[q].uv.x, width, 1e-4);  // one unit of path is the whole picture
    EXPECT_GE(v[q].uv.x, -1e-5f);
    EXPECT_LE(v[q + 1].uv.x, 1 + 1e-5f);
    EXPECT_NEAR(v[q + 2].position.y - v[q].position.y, 0.5f, 1e-5);  // its top to the left of the way
  }
}

TEST(SpriteShapeTest, ItDrawsTwoPartsWithTheirOwnMaterialsOverEachOther) {
  App app;
  auto* shape = Object::Create("Hill")->AddComponent<SpriteShapeRenderer>();
  shape->points = {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}};
  shape->closed = true;
  shape->fillSprite = SpriteOf(4, 4);
  shape->edgeSprite = SpriteOf(8, 4);
  shape->edgeMaterial = std::make_shared<Material>(render::Shader::Find("sprite"));
  shape->color = {1, 1, 1, 0.5f};
  render::Renderers().Prepare();
  EXPECT_EQ(render::Renderers().stats().items, 2);
  EXPECT_EQ(render::Renderers().drawOrder().size(), 1u);  // one renderer
  // Each part's own copy: the fill's is the renderer's material(), the edge's the second.
  Material* edge = shape->GetMaterial(1);
  EXPECT_EQ(edge, shape->GetMaterial(1));
  EXPECT_NE(edge, shape->GetMaterial(0));
  EXPECT_EQ(&shape->PartMaterial(1), edge);
}

TEST(ShaderIncludeTest, IncludedLinesJoinTheSectionsAndAMissingOneBreaksTheShader) {
  App app;
  auto shader = render::Shader::FromSource("glow",
                                           "#include sprite-base\n#property _Glow float 0.5\n"
                                           "void main() { fragColor = SpriteBase(); }\n",
                                           "shaders/glow.glsl");
  EXPECT_TRUE(shader->ok());
  ASSERT_TRUE(shader->defaults().Find("_MainTex_ST"));  // the included properties
  ASSERT_TRUE(shader->defaults().Find("_Glow"));
  EXPECT_TRUE(render::Shader::Find("dissolve")->defaults().Find("_DissolveAmount"));
  EXPECT_TRUE(render::Shader::Find("sprite-lit")->defaults().Find("_Color"));

  int errors = log::ErrorCount();
  auto broken = render::Shader::FromSource("broken", "#include no-such-part\n#vertex\n#fragment\n",
                                           "shaders/broken.glsl");
  EXPECT_FALSE(broken->ok());
  EXPECT_EQ(log::ErrorCount(), errors + 1);
}

}  // namespace
}  // namespace kavel
