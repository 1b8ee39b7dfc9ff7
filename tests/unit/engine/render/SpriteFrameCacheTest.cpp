/*
 * Checks how the text of a sprite sheet's plist turns into named frames and then into textured
 * quads. The fixture writes a plist beside a real 64x32 PNG, a test loads it through the
 * SpriteFrameCache singleton, and frames are then looked up by name or drawn through a Sprite
 * whose local quad is read back. Damaged plists take the same path: a bad frame is dropped alone,
 * while an unreadable file or a missing picture fails the whole load. The braced number parsers
 * are also called directly, without a file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../io/TempDir.h"
#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// The frames text is spliced in as it is, so callers pass complete key and dict pairs. The texture
// is a bare file name; in the sheets that load, the picture lies in the plist's own folder.
std::string plistText(const std::string& frames, const std::string& texture = "sheet.png") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n<key>frames</key><dict>" + frames +
         "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer>"
         "<key>textureFileName</key><string>" +
         texture + "</string></dict></dict></plist>\n";
}

// A sheet folder with a 64x32 picture "sheet.png" and plists written per test.
class SheetTest : public ::testing::Test {
 protected:
  // The cache is a singleton and MalformedSheets checks its total count, so each test has to start
  // without frames from the one before. If the picture cannot be written, the failed ASSERT keeps
  // the test body from running.
  void SetUp() override {
    Director::reset();
    // Four bytes per pixel, all 255, give 64 * 32 * 4 = 8192 bytes of opaque white. The tests
    // depend on the size, since they expect texture coordinates as fractions of 64 and 32.
    std::vector<uint8_t> px(64 * 32 * 4, 255);
    ASSERT_TRUE(Renderer::writePNG(dir.path() + "sheet.png", 64, 32, px));
  }
  void TearDown() override { Director::reset(); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // its path reaches the loader.
    std::ofstream(dir.path() + name) << text;
    return dir.path() + name;
  }
  static std::string plist(const std::string& frames) { return plistText(frames); }
  // The offset is written even when it is zero, but sourceSize only when one is given, so leaving
  // it out exercises the fallback to the rect's own size.
  static std::string frame(const std::string& name, const std::string& rect, bool rotated,
                           const std::string& offset = "{0,0}", const std::string& source = "") {
    std::string src = source.empty() ? "" : "<key>sourceSize</key><string>" + source + "</string>";
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key><" + (rotated ? "true" : "false") + "/>" + src + "</dict>";
  }
  testutil::TempDir dir;
};

TEST_F(SheetTest, ReadsFramesWithRectOffsetRotationAndSourceSize) {
  std::string p = write("res.plist", plist(frame("a.png", "{{0,0},{16,8}}", false, "{1,-2}", "{20,12}") +
                                           frame("b.png", "{{16,0},{10,20}}", true)));
  auto* cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache->addSpriteFramesWithFile(p));
  EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(p));
  SpriteFrame* a = cache->getSpriteFrameByName("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getRectInPixels(), Rect(0, 0, 16, 8));
  EXPECT_EQ(a->getOffsetInPixels(), Vec2(1, -2));
  EXPECT_EQ(a->getOriginalSizeInPixels(), Size(20, 12));
  EXPECT_FALSE(a->isRotated());
  SpriteFrame* b = cache->getSpriteFrameByName("b.png");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isRotated());
  EXPECT_EQ(b->getTexture(), a->getTexture());  // one texture for the sheet
  // No sourceSize was written for b, so the rect's 10x20 stands in for it, with the sides not
  // swapped although the frame is rotated.
  EXPECT_EQ(b->getOriginalSizeInPixels(), Size(10, 20));
}

TEST_F(SheetTest, RotatedFrameUsesTheTurnedRegionOfTheTexture) {
  // The rect's size is that of the upright picture. On the sheet the sides swap, so 10x20 placed
  // at x 16 takes 20 texels across, up to 36, and 10 down.
  std::string p = write("res.plist", plist(frame("r.png", "{{16,0},{10,20}}", true)));
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p));
  auto s = Sprite::createWithSpriteFrameName("r.png");
  EXPECT_EQ(s->getContentSize(), Size(10, 20));
  Quad q;
  ASSERT_TRUE(s->computeLocalQuad(q));
  // In the sheet the picture covers x 16..36, y 0..10; its top edge is the region's right edge.
  const float l = 16 / 64.f, r = 36 / 64.f, t = 0, b = 10 / 32.f;
  EXPECT_FLOAT_EQ(q.tl.u, r);
  EXPECT_FLOAT_EQ(q.tl.v, t);
  EXPECT_FLOAT_EQ(q.tr.u, r);
  EXPECT_FLOAT_EQ(q.tr.v, b);
  EXPECT_FLOAT_EQ(q.br.u, l);
  EXPECT_FLOAT_EQ(q.br.v, b);
  EXPECT_FLOAT_EQ(q.bl.u, l);
  EXPECT_FLOAT_EQ(q.bl.v, t);
  // The quad keeps the upright 10x20 shape; the rotation shows only in the texture coordinates.
  EXPECT_FLOAT_EQ(q.tr.position.x, 10);
  EXPECT_FLOAT_EQ(q.tr.position.y, 20);
}

TEST_F(SheetTest, TrimmedFrameSitsAtItsOffsetAndFlippingMirrorsIt) {
  // 16x8 picture trimmed from 20x12, centre shifted right 1 and down 2.
  std::string p = write("res.plist", plist(frame("t.png", "{{0,0},{16,8}}", false, "{1,-2}", "{20,12}")));
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p));
  auto s = Sprite::createWithSpriteFrameName("t.png");
  EXPECT_EQ(s->getContentSize(), Size(20, 12));
  Quad q;
  ASSERT_TRUE(s->computeLocalQuad(q));
  // Half the trimmed margin plus the offset: left is (20 - 16) / 2 + 1 = 3, bottom is (12 - 8) / 2
  // - 2 = 0, and the right edge is 3 + 16 = 19.
  EXPECT_FLOAT_EQ(q.bl.position.x, 3);
  EXPECT_FLOAT_EQ(q.bl.position.y, 0);
  EXPECT_FLOAT_EQ(q.tr.position.x, 19);
  s->setFlippedX(true);
  ASSERT_TRUE(s->computeLocalQuad(q));
  // Flipping mirrors within the full 20 points, not within the trimmed picture: the right edge at
  // 19 becomes a left edge at 20 - 19 = 1.
  EXPECT_FLOAT_EQ(q.bl.position.x, 1);
  EXPECT_FLOAT_EQ(q.bl.u, 16 / 64.f);  // the right edge of the picture on the left
}

struct BadSheet {
  // Also becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::string text;
  bool loads;  // some frame survives
  int frameCount;
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const BadSheet& c, std::ostream* os) { *os << c.name; }

class MalformedSheets : public SheetTest, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(MalformedSheets, BadInputNeverCrashesAndBadFramesAreSkipped) {
  const BadSheet& c = GetParam();
  std::string p = write("bad.plist", c.text);
  auto* cache = SpriteFrameCache::getInstance();
  EXPECT_EQ(cache->addSpriteFramesWithFile(p), c.loads);
  // This is the total in the cache, not the number added by this file, so it also shows that a
  // refused sheet leaves nothing behind.
  EXPECT_EQ(cache->getSpriteFrameCount(), size_t(c.frameCount));
}

// A frame with only a rect; that it loads shows the other keys are optional. Placed before a bad
// entry, it proves that the bad one is skipped alone.
const std::string kGood = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";

// The truncated text ends after 120 characters, inside the first frame's entry. The frame outside
// the texture would reach x = 60 + 10 = 70 on a picture 64 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSheets,
    ::testing::Values(
        BadSheet{"not_xml", "this is not a plist", false, 0},
        BadSheet{"truncated", plistText(kGood).substr(0, 120), false, 0},
        BadSheet{"no_frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false, 0},
        BadSheet{"missing_texture", plistText(kGood, "nope.png"), false, 0},
        BadSheet{"bad_rect_skipped",
                 plistText(kGood + "<key>x</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"), true, 1},
        BadSheet{"outside_texture_skipped",
                 plistText(kGood + "<key>x</key><dict><key>frame</key><string>{{60,0},{10,10}}</string></dict>"), true,
                 1},
        BadSheet{"frame_not_a_dict", plistText(kGood + "<key>x</key><string>{{0,0},{4,4}}</string>"), true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetText, ParsesBracedNumbersStrictly) {
  Vec2 v;
  Rect r;
  EXPECT_TRUE(SpriteFrameCache::parseVec2("{1.5,-2}", v));
  EXPECT_EQ(v, Vec2(1.5f, -2));
  EXPECT_TRUE(SpriteFrameCache::parseRect("{{1,2},{3,4}}", r));
  EXPECT_EQ(r, Rect(1, 2, 3, 4));
  EXPECT_TRUE(SpriteFrameCache::parseRect(" { { 1 , 2 } , { 3 , 4 } } ", r));
  // Each string is wrong for both parsers, by a missing brace, a wrong count of numbers or
  // something that is no number, so one list serves the two.
  for (const char* bad : {"", "{1}", "{1,2,3}", "{1,x}", "1,2", "{1,2", "{{1,2},{3,4}", "{,1,2}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SpriteFrameCache::parseVec2(bad, v));
    EXPECT_FALSE(SpriteFrameCache::parseRect(bad, r));
  }
}

TEST_F(SheetTest, MissingFrameNameGivesAnEmptySpriteNotACrash) {
  auto s = Sprite::createWithSpriteFrameName("no-such-frame.png");
  ASSERT_TRUE(s);
  // The sprite itself is not null, so a caller learns of the unknown name only by looking at its
  // frame.
  EXPECT_EQ(s->getSpriteFrame(), nullptr);
  Renderer r;
  s->visit(r, Mat4::IDENTITY, 0);
  EXPECT_EQ(r.getQuadCount(), 0u);
  EXPECT_EQ(TextureCache::getInstance()->addImage(dir.path() + "missing.png"), nullptr);
}
}  // namespace
