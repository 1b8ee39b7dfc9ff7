// How the design resolution meets the frame: phone shapes fill the frame and
// crop, other shapes show the whole design between bars, and window pixels map
// to design points (and back) through the part of the frame drawn into.
#include <gtest/gtest.h>

#include "engine/render/ScreenMetrics.h"

using namespace engine;

namespace {
struct ShapeCase {
  const char* name;
  Size frame;
  bool showsAll;
  float scale;
  Rect visible;   // design points on screen
  Rect viewport;  // frame pixels they are drawn into, from the bottom left
};

class ScreenMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.reset();
    screen.setDesignSize(1228, 2048);
    ASSERT_TRUE(screen.setCropRange(9.0f / 21, 3.0f / 4));
  }
  void TearDown() override { screen.reset(); }
  ScreenMetrics& screen = ScreenMetrics::get();
};

TEST_F(ScreenMetricsTest, PhoneShapesFillAndCropOthersShowTheWholeDesignBetweenBars) {
  const ShapeCase cases[] = {
      {"design shape", {614, 1024}, false, 0.5f, {0, 0, 1228, 2048}, {0, 0, 614, 1024}},
      {"9:21, the narrowest phone",
       {900, 2100},
       false,
       2100.f / 2048,
       {614 - 450 * 2048.f / 2100, 0, 900 * 2048.f / 2100, 2048},
       {0, 0, 900, 2100}},
      {"3:4, the widest phone",
       {768, 1024},
       false,
       768.f / 1228,
       {0, 1024 - 1024 * 1228.f / 768 / 2, 1228, 1024 * 1228.f / 768},
       {0, 0, 768, 1024}},
      {"wide window: pillarbox", {900, 700}, true, 700.f / 2048, {0, 0, 1228, 2048}, {240, 0, 420, 700}},
      {"narrow window: letterbox", {450, 1100}, true, 450.f / 1228, {0, 0, 1228, 2048}, {0, 175, 450, 750}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen.setFrameSize(c.frame.width, c.frame.height);
    EXPECT_EQ(screen.showsAll(), c.showsAll);
    EXPECT_NEAR(screen.getScreenScale(), c.scale, 1e-4f);
    const Rect v = screen.getVisibleRect();
    EXPECT_NEAR(v.origin.x, c.visible.origin.x, 0.5f);
    EXPECT_NEAR(v.origin.y, c.visible.origin.y, 0.5f);
    EXPECT_NEAR(v.size.width, c.visible.size.width, 0.5f);
    EXPECT_NEAR(v.size.height, c.visible.size.height, 0.5f);
    const Rect p = screen.getViewport();
    EXPECT_EQ(p.origin.x, c.viewport.origin.x);
    EXPECT_EQ(p.origin.y, c.viewport.origin.y);
    EXPECT_EQ(p.size.width, c.viewport.size.width);
    EXPECT_EQ(p.size.height, c.viewport.size.height);
  }
}

TEST_F(ScreenMetricsTest, TouchesMapThroughTheViewportWithBarsToo) {
  for (Size frame : {Size(614, 1024), Size(900, 700), Size(450, 1100), Size(2000, 800)}) {
    SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
    screen.setFrameSize(frame.width, frame.height);
    const Rect vp = screen.getViewport();
    const Rect visible = screen.getVisibleRect();
    // The viewport's corners (window pixels, y down) are the visible corners.
    const Vec2 topLeft = screen.convertToGL(Vec2(vp.getMinX(), frame.height - vp.getMaxY()));
    const Vec2 bottomRight = screen.convertToGL(Vec2(vp.getMaxX(), frame.height - vp.getMinY()));
    EXPECT_NEAR(topLeft.x, visible.getMinX(), 1.5f);
    EXPECT_NEAR(topLeft.y, visible.getMaxY(), 1.5f);
    EXPECT_NEAR(bottomRight.x, visible.getMaxX(), 1.5f);
    EXPECT_NEAR(bottomRight.y, visible.getMinY(), 1.5f);
    // The frame's centre is the design's centre, and back.
    const Vec2 centre = screen.convertToGL(Vec2(frame.width / 2, frame.height / 2));
    EXPECT_NEAR(centre.x, 614, 1.5f);
    EXPECT_NEAR(centre.y, 1024, 1.5f);
    const Vec2 back = screen.convertToUI(Vec2(300, 500));
    const Vec2 again = screen.convertToGL(back);
    EXPECT_NEAR(again.x, 300, 0.01f);
    EXPECT_NEAR(again.y, 500, 0.01f);
  }
  // A touch on a bar lies outside the design area, where nothing is.
  screen.setFrameSize(900, 700);
  EXPECT_LT(screen.convertToGL(Vec2(10, 350)).x, 0);
  EXPECT_GT(screen.convertToGL(Vec2(890, 350)).x, 1228);
  screen.setFrameSize(450, 1100);
  EXPECT_GT(screen.convertToGL(Vec2(225, 50)).y, 2048);
  EXPECT_LT(screen.convertToGL(Vec2(225, 1090)).y, 0);
}

TEST_F(ScreenMetricsTest, ABadCropRangeIsRefusedAndTheDefaultCropsEveryShape) {
  EXPECT_FALSE(screen.setCropRange(0.8f, 0.5f));
  EXPECT_FALSE(screen.setCropRange(-1, 0.5f));
  EXPECT_NEAR(screen.getCropMinAspect(), 9.0f / 21, 1e-6f);
  screen.reset();
  screen.setDesignSize(1228, 2048);
  screen.setFrameSize(900, 700);
  EXPECT_FALSE(screen.showsAll());
  EXPECT_EQ(screen.getViewport().size.width, 900);
  EXPECT_EQ(screen.getViewport().size.height, 700);
}
}  // namespace
