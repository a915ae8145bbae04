/*
 * Checks that SplineLine refills the LineRenderer beside it from the Spline on each frame, picking
 * up changed points, space and segment count.
 */
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/spline_line.h"
#include "engine/scene/app.h"
#include "engine/spline/spline.h"

namespace kavel {
namespace {

TEST(SplineLines, ALineFollowsItsCurveInWorldOrLocalPointsAndDrawsNothingWithoutPoints) {
  App app;
  Object* o = Object::Create("Arc");
  o->transform().SetPosition(glm::vec3(10, 0, 0));
  auto* spline = o->AddComponent<Spline>();
  spline->shape = SplineShape::Linear;
  spline->points.resize(3);
  spline->points[1].position = {2, 2, 0};
  spline->points[2].position = {4, 0, 0};
  auto* line = o->AddComponent<LineRenderer>();
  auto* drawer = o->AddComponent<SplineLine>();
  drawer->segments = 4;
  app.Frame(0.02);
  // Four segments need five positions, both ends included. Position 2 is half way, at control
  // point 1: (2, 2, 0) plus the object's (10, 0, 0) gives (12, 2, 0).
  ASSERT_EQ(line->positionCount(), 5);
  EXPECT_EQ(line->GetPosition(0), glm::vec3(10, 0, 0));
  EXPECT_EQ(line->GetPosition(2), glm::vec3(12, 2, 0));
  EXPECT_EQ(line->GetPosition(4), glm::vec3(14, 0, 0));

  // Moved points and a line in its object's space.
  spline->points[1].position = {2, 3, 0};
  line->useWorldSpace = false;
  app.Frame(0.02);
  // In local space the object's offset of 10 is no longer added.
  EXPECT_EQ(line->GetPosition(2), glm::vec3(2, 3, 0));

  drawer->segments = 0;  // at least one piece
  app.Frame(0.02);
  EXPECT_EQ(line->positionCount(), 2);

  spline->points.clear();
  app.Frame(0.02);
  EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
}  // namespace kavel
