// ProgressTimer, TableView and Director screen geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TableView.h"

using namespace engine;

namespace {
// Design and frame sizes are equal, so a touch position and a scene point have the same numbers
// until a test changes the frame. The scene is made running before the test body, so widgets added
// to it enter at once and can receive injected touches.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::reset();
    Director::getInstance()->setDesignResolutionSize(400, 800);
    Director::getInstance()->setFrameSize(400, 800);
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
  }
  void TearDown() override { Director::reset(); }
  // The texture is 100 points wide so that a percentage reads directly as a width in points. It
  // gets no pixel data because these tests look only at sizes and coordinates.
  RefPtr<Sprite> bar() {
    auto t = Texture2D::create();
    t->initWithRGBA(100, 20, nullptr);
    return Sprite::createWithTexture(t.get());
  }
  RefPtr<Scene> scene;
};

struct BarCase {
  const char* name;
  // The midpoint is the fraction of the bar from which the shown part grows. The rate says how far
  // each axis follows the percentage: 1 follows it fully, 0 keeps the full extent.
  Vec2 midpoint, rate;
  float percent;
  // Given in the bar's own points with the origin at the bottom left, as x, y, width, height.
  Rect shown;
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class ProgressBar : public WidgetTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBar, ShowsThePartGivenByMidpointRateAndPercentage) {
  const BarCase& c = GetParam();
  auto p = ProgressTimer::create(bar());
  p->setType(ProgressTimer::Type::BAR);
  p->setMidpoint(c.midpoint);
  p->setBarChangeRate(c.rate);
  p->setPercentage(c.percent);
  Rect r = p->getShownRect();
  EXPECT_NEAR(r.getMinX(), c.shown.getMinX(), 1e-3);
  EXPECT_NEAR(r.getMaxX(), c.shown.getMaxX(), 1e-3);
  EXPECT_NEAR(r.getMinY(), c.shown.getMinY(), 1e-3);
  EXPECT_NEAR(r.getMaxY(), c.shown.getMaxY(), 1e-3);
  Quad q;
  bool any = p->computeLocalQuad(q);
  // An area with no width or height gives no quad, and q is read only after a true result.
  EXPECT_EQ(any, c.shown.size.width > 0 && c.shown.size.height > 0);
  if (any) {  // texture coordinates follow the shown part
    // Dividing by the texture width turns points into texture coordinates: from_right_quarter must
    // run from 0.75 to 1, so the image is cut off rather than squeezed.
    EXPECT_NEAR(q.bl.u, c.shown.getMinX() / 100, 1e-4);
    EXPECT_NEAR(q.br.u, c.shown.getMaxX() / 100, 1e-4);
  }
}

// The left edge is the midpoint times the hidden width. from_right_quarter gives 1 * (100 - 25) =
// 75, and from_centre gives 0.5 * (100 - 40) = 30. With both_axes, 50 percent halves the width and
// the height, so only a quarter of the area shows.
INSTANTIATE_TEST_SUITE_P(Bars, ProgressBar,
                         ::testing::Values(BarCase{"from_left_half", {0, 0.5f}, {1, 0}, 50, {0, 0, 50, 20}},
                                           BarCase{"from_right_quarter", {1, 0.5f}, {1, 0}, 25, {75, 0, 25, 20}},
                                           BarCase{"from_centre", {0.5f, 0.5f}, {1, 0}, 40, {30, 0, 40, 20}},
                                           BarCase{"vertical_from_bottom", {0.5f, 0}, {0, 1}, 50, {0, 0, 100, 10}},
                                           BarCase{"empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 20}},
                                           BarCase{"over_100_clamps", {0, 0.5f}, {1, 0}, 250, {0, 0, 100, 20}},
                                           BarCase{"both_axes", {0, 0}, {1, 1}, 50, {0, 0, 50, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, ProgressBarEmitsOneQuadOfTheShownPart) {
  auto p = ProgressTimer::create(bar());
  p->setAnchorPoint(Vec2(0, 0));
  p->setPosition(10, 10);
  p->setMidpoint(Vec2(0, 0.5f));
  p->setBarChangeRate(Vec2(1, 0));
  p->setPercentage(30);
  scene->addChild(p);
  Renderer r;
  scene->visit(r, Mat4::IDENTITY, 0);
  ASSERT_EQ(r.getQuadCount(), 1u);
  auto* cmd = static_cast<QuadCommand*>(r.getCommands()[0]);
  // With the anchor at the corner, the quad starts at the position, 10, and ends 30 percent of 100
  // points further on, at 40.
  EXPECT_FLOAT_EQ(cmd->quads[0].bl.position.x, 10);
  EXPECT_FLOAT_EQ(cmd->quads[0].tr.position.x, 40);
}

// A data source of N rows of height 50, counting how many cells it creates.
struct Rows : TableViewDataSource, TableViewDelegate {
  ssize_t count = 20;
  int created = 0;
  std::vector<ssize_t> touched;
  Size tableCellSizeForIndex(TableView*, ssize_t) override { return Size(200, 50); }
  RefPtr<TableViewCell> tableCellAtIndex(TableView* table, ssize_t) override {
    // A recycled cell is asked for first and a new one is made only when none is free, so created
    // counts the peak number of cells rather than the number of rows shown.
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (!cell) {
      cell = TableViewCell::create();
      ++created;
    }
    return cell;
  }
  ssize_t numberOfCellsInTableView(TableView*) override { return count; }
  // The index is read from the cell although this data source never sets it; the table assigns it,
  // also when a cell is reused for another row.
  void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

TEST_F(WidgetTest, TableViewFillsFromTheTopAndReusesCellsWhileScrolling) {
  Rows rows;
  auto table = TableView::create(&rows, Size(200, 200));
  table->setDelegate(&rows);
  scene->addChild(table);
  table->reloadData();
  // 200 points show rows 0..3, row 0 at the top of the view.
  EXPECT_EQ(table->getUsedCellCount(), 4u);
  ASSERT_NE(table->cellAtIndex(0), nullptr);
  Vec2 top = table->getContainer()->convertToWorldSpace(table->cellAtIndex(0)->getPosition());
  // A cell's position is its bottom edge, so row 0, 50 high at the top of a 200 high view, sits at
  // 150.
  EXPECT_FLOAT_EQ(top.y, 150);
  EXPECT_EQ(table->cellAtIndex(4), nullptr);

  // Scroll down by 10 rows in steps: cells are recycled, never more than 5 exist.
  Vec2 offset = table->getContentOffset();
  // Twenty steps of 25 points make 500 points, or ten rows. Half-row steps matter: halfway between
  // two rows the view touches five of them, which is where the limit of five cells comes from.
  // Each offset is worked out from the starting one.
  for (int i = 1; i <= 20; ++i) table->setContentOffset(offset + Vec2(0, 25.f * i));
  EXPECT_NE(table->cellAtIndex(10), nullptr);
  EXPECT_EQ(table->cellAtIndex(0), nullptr);
  EXPECT_LE(rows.created, 5);
  // Cells are either in use or waiting for reuse; a difference here would mean that one was lost
  // or counted twice.
  EXPECT_EQ(table->getUsedCellCount() + table->getFreeCellCount(), size_t(rows.created));

  // The row count shrinks while the view is scrolled down past row 10, so the reload has to bring
  // the offset back to where the two remaining rows are visible.
  rows.count = 2;
  table->reloadData();
  EXPECT_EQ(table->getUsedCellCount(), 2u);
  EXPECT_NE(table->cellAtIndex(1), nullptr);
}

TEST_F(WidgetTest, TableViewReportsATapButNotADrag) {
  Rows rows;
  auto table = TableView::create(&rows, Size(200, 200));
  table->setDelegate(&rows);
  scene->addChild(table);
  table->reloadData();
  auto* ev = Director::getInstance()->getEventDispatcher();
  ev->injectTouchBegan(0, Vec2(10, 120));  // row 1 (y 100..150)
  // A finger rarely lifts exactly where it landed, so a shift of one point in x and y still counts
  // as a tap.
  ev->injectTouchEnded(0, Vec2(11, 121));
  EXPECT_EQ(rows.touched, (std::vector<ssize_t>{1}));
  ev->injectTouchBegan(0, Vec2(10, 120));
  // Moving by 40 points turns the touch into a scroll, so lifting the finger reports no row even
  // though it began on one.
  ev->injectTouchMoved(0, Vec2(10, 160));
  ev->injectTouchEnded(0, Vec2(10, 160));
  EXPECT_EQ(rows.touched.size(), 1u);
  ev->injectTouchBegan(0, Vec2(300, 120));  // outside the view: not claimed
  ev->injectTouchEnded(0, Vec2(300, 120));
  EXPECT_EQ(rows.touched.size(), 1u);
}

TEST_F(WidgetTest, FillAndCropKeepsTheDesignCentredInAnyFrame) {
  struct Case {
    Size frame;
    Size visible;
    Vec2 origin;
  };
  // The larger of the two frame-to-design ratios becomes the scale, so the design covers the whole
  // frame. For the 800 by 800 frame that is max(800/400, 800/800) = 2: the visible height is 800 /
  // 2 = 400, and the origin is (800 - 400) / 2 = 200.
  const Case cases[] = {
      {{400, 800}, {400, 800}, {0, 0}},    // same aspect
      {{800, 800}, {400, 400}, {0, 200}},  // wider: top and bottom cropped
      {{200, 800}, {200, 800}, {100, 0}},  // narrower: sides cropped
  };
  Director* d = Director::getInstance();
  for (const auto& c : cases) {
    d->setFrameSize(c.frame.width, c.frame.height);
    EXPECT_EQ(d->getVisibleSize(), c.visible);
    EXPECT_EQ(d->getVisibleOrigin(), c.origin);
    // The frame's bottom-left pixel is the visible origin.
    EXPECT_EQ(d->convertToGL(Vec2(0, c.frame.height)), c.origin);
  }
  // Changing the frame alters only what is visible; the design size that layouts are built on
  // stays put.
  EXPECT_EQ(d->getWinSize(), Size(400, 800));
}

TEST_F(WidgetTest, LabelSizeComesFromFontMetricsAndWrapsInItsBox) {
  auto one = Label::create("Hello world", "Arial", 20);
  EXPECT_GT(one->getContentSize().width, 60);
  EXPECT_EQ(one->getStringNumLines(), 1u);
  // A box height of 0 leaves the height open: the width is fixed at 80 and the label grows
  // downwards with its lines.
  auto boxed = Label::create("Hello world, this text wraps", "Helvetica", 20, Size(80, 0), TextHAlignment::CENTER);
  EXPECT_EQ(boxed->getContentSize().width, 80);
  EXPECT_GT(boxed->getStringNumLines(), 2u);
  EXPECT_GT(boxed->getContentSize().height, one->getContentSize().height * 2);
  for (float w : boxed->getLayout().lineWidths) EXPECT_LE(w, 80);
  // This text has no spaces, so wrapping has to break between characters as well as between words.
  auto chinese = Label::create("你好世界你好世界", "Verdana-Bold", 20, Size(50, 0));
  EXPECT_GT(chinese->getStringNumLines(), 1u);
  auto newline = Label::create("a\nb\nc", "Arial", 10);
  EXPECT_EQ(newline->getStringNumLines(), 3u);
}

TEST_F(WidgetTest, VisitBatchesSpritesOfOneTextureAndWithdrawnCommandsDoNotRun) {
  auto tex = Texture2D::create();
  tex->initWithRGBA(4, 4, nullptr);
  auto other = Texture2D::create();
  other->initWithRGBA(4, 4, nullptr);
  // Only neighbours in drawing order can share a batch. The last sprite uses the first texture
  // again but has to be drawn after the other one, so it gets its own command.
  for (Texture2D* t : {tex.get(), tex.get(), other.get(), tex.get()}) scene->addChild(Sprite::createWithTexture(t));
  Renderer r;
  scene->visit(r, Mat4::IDENTITY, 0);
  ASSERT_EQ(r.getCommands().size(), 3u);  // [tex x2] [other] [tex]
  EXPECT_EQ(static_cast<QuadCommand*>(r.getCommands()[0])->quads.size(), 2u);

  int ran = 0;
  // Held by a plain pointer that the test deletes itself, so the command must be out of the
  // renderer's list before that happens.
  auto* keep = new CustomCommand();
  keep->func = [&] { ++ran; };
  {
    CustomCommand gone;
    r.addCommand(&gone);
    r.addCommand(keep);
  }  // `gone` is destroyed before the list runs
  r.withdraw(keep);
  // Withdrawing empties the slot instead of closing the list up, so code that walks the commands
  // must expect null entries.
  EXPECT_EQ(r.getCommands().back(), nullptr);
  r.render();
  // The list has five slots by now, three batches and the two withdrawn commands, and only the
  // batches are counted as run.
  EXPECT_EQ(r.getLastCommandCount(), 3u);
  delete keep;
}
}  // namespace
