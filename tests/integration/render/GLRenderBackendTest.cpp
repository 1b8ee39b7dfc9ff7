#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "RenderFixture.h"
#include "engine/render/FontManager.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleBurst.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class GLRenderBackendTest : public RenderFixture {
 protected:
  // An 8 x 8 sheet of four 4 x 4 solid squares.
  RefPtr<Texture2D> sheet() {
    return makeTexture(8, 8, [](int x, int y) {
      const Rgba c[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
      return c[(y / 4) * 2 + x / 4];
    });
  }
  // A sprite of square i of a sheet with its lower-left corner at (x, y).
  static RefPtr<Sprite> square(Texture2D* t, int i, float x, float y) {
    auto s = Sprite::createWithTexture(t, Rect((i % 2) * 4, (i / 2) * 4, 4, 4));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(x, y);
    return s;
  }
  // Frame pixel at world point (x, y) (y up).
  static Rgba at(const std::vector<uint8_t>& frame, int x, int y) { return pixelAt(frame, kSize, x, kSize - 1 - y); }
};

// A run of sprites drawn with the engine's program takes two textures per
// draw; opaque parts and blended parts of one run are two draws.
TEST_F(GLRenderBackendTest, QuadsBatchByTextureProgramAndBlend) {
  auto a = sheet(), b = sheet(), c3 = sheet();
  struct Case {
    const char* name;
    std::function<void(Node*)> build;
    int drawCalls;
  };
  const Case cases[] = {
      {"twelve sprites of one sheet",
       [&](Node* root) {
         for (int i = 0; i < 12; ++i) root->addChild(square(a.get(), i % 4, (i % 6) * 10, (i / 6) * 10));
       },
       1},
      {"two sheets alternating",
       [&](Node* root) {
         for (int i = 0; i < 6; ++i) root->addChild(square(i % 2 ? b.get() : a.get(), 0, i * 10, 0));
       },
       1},
      {"three sheets alternating",
       [&](Node* root) {
         Texture2D* sheets[3] = {a.get(), b.get(), c3.get()};
         for (int i = 0; i < 6; ++i) root->addChild(square(sheets[i % 3], 0, i * 10, 0));
       },
       3},
      {"opaque and see-through sprites of one sheet",
       [&](Node* root) {
         for (int i = 0; i < 4; ++i) {
           auto s = square(a.get(), 0, i * 10, 0);
           if (i % 2) s->setOpacity(128);
           root->addChild(s);
         }
       },
       2},
      {"two sheets in runs",
       [&](Node* root) {
         for (int i = 0; i < 6; ++i) root->addChild(square(i < 3 ? a.get() : b.get(), 0, i * 10, 0));
       },
       1},
      {"blend change splits",
       [&](Node* root) {
         for (int i = 0; i < 4; ++i) {
           auto s = square(a.get(), 0, i * 10, 0);
           if (i == 2) s->setBlendFunc(BlendFunc::ADDITIVE);
           root->addChild(s);
         }
       },
       3},
  };
  for (const Case& c : cases) {
    auto root = Node::create();
    c.build(root.get());
    drawFrame(root.get());
    EXPECT_EQ(_backend->getLastDrawCalls(), c.drawCalls) << c.name;
  }
}

// Opaque parts drawn first (unblended, hiding what they cover), pictures
// drawn as their outlines and untinted draws without the vertex colour give
// the very picture that drawing every whole quad in order with blending
// gives: rotated, scaled, tinted, faded, additive and premultiplied sprites
// of round pictures with opaque middles, opaque squares, colour layers and a
// second texture, overlapping.
TEST_F(GLRenderBackendTest, MeshesAndOpaquePartsDrawnFirstGiveThePictureOfDrawingWholeQuadsInOrder) {
  // Four 16 x 16 discs: opaque inside, a soft rim, transparent corners whose
  // texels still have colour (so that drawing them shows under any blending
  // that adds the source's colour). The upper two are large, with opaque
  // middles; the lower two small, with outlines.
  auto discs = makeTexture(32, 32, [](int x, int y) {
    const Rgba colours[4] = {{250, 40, 40, 255}, {40, 220, 60, 255}, {60, 80, 250, 255}, {240, 220, 40, 255}};
    Rgba c = colours[(y / 16) * 2 + x / 16];
    const float d = std::hypot(x % 16 + 0.5f - 8, y % 16 + 0.5f - 8), r = y < 16 ? 7.0f : 4.5f;
    c.a = d <= r ? 255 : d <= r + 0.9f ? 120 : 0;
    c.r = uint8_t(c.r - (x % 16) * 3);  // texels differ, so misplaced samples show
    return c;
  });
  auto squares = sheet();
  std::vector<RefPtr<SpriteFrame>> frames, bare;
  for (int i = 0; i < 4; ++i) {
    const Rect region((i % 2) * 16, (i / 2) * 16, 16, 16);
    frames.push_back(SpriteFrame::createWithTexture(discs.get(), region));
    frames.back()->cutMesh();
    SpriteMesh* mesh = frames.back()->getMesh();
    ASSERT_TRUE(mesh);
    if (i < 2)
      ASSERT_TRUE(mesh->hasOpaqueRectangle()) << "disc " << i << " has an opaque middle";
    else
      ASSERT_GT(mesh->getOutlineSize(), 4) << "disc " << i << " has an outline";
    bare.push_back(SpriteFrame::createWithTexture(discs.get(), region));
  }
  auto scene = [&](const std::vector<RefPtr<SpriteFrame>>& pictures) {
    auto root = Node::create();
    auto ground = LayerColor::create(Color4B(30, 30, 30, 255), 40, 64);
    root->addChild(ground);
    for (int i = 0; i < 24; ++i) {
      RefPtr<Sprite> s =
          i % 5 == 4 ? square(squares.get(), i % 4, 0, 0) : Sprite::createWithSpriteFrame(pictures[i % 4].get());
      s->setAnchorPoint(Vec2(0.5f, 0.5f));
      s->setPosition(8 + (i * 13) % 48, 8 + (i * 29) % 48);
      s->setRotation(float(i * 37 % 360));
      s->setScale(1.5f + (i % 3) * 0.5f);
      if (i % 7 == 3) s->setOpacity(150);
      if (i % 6 == 1) s->setColor(Color3B(200, 120, 255));
      if (i % 11 == 5) s->setBlendFunc(BlendFunc::ADDITIVE);
      if (i % 9 == 7) s->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
      root->addChild(s);
      if (i == 12) root->addChild(LayerColor::create(Color4B(90, 10, 120, 160), 30, 20));
    }
    return root;
  };
  auto draw = [&](const std::vector<RefPtr<SpriteFrame>>& pictures, bool opaquePass) {
    _backend->setOpaquePassEnabled(opaquePass);
    auto f = drawFrame(scene(pictures).get());
    _backend->setOpaquePassEnabled(true);
    return f;
  };
  // Outlines drawn however little they save.
  _backend->setOutlinePixelsPerTriangle(0);
  const auto wholeQuads = draw(bare, false);
  const int drawCallsInOrder = _backend->getLastDrawCalls();
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
  };
  // Untinted sprites alone: their draws leave the vertex colour out.
  auto untinted = [&](const std::vector<RefPtr<SpriteFrame>>& pictures) {
    auto root = Node::create();
    for (int i = 0; i < 12; ++i) {
      auto s = Sprite::createWithSpriteFrame(pictures[i % 4].get());
      s->setPosition(8 + (i * 13) % 48, 8 + (i * 29) % 48);
      s->setRotation(float(i * 41 % 360));
      s->setScale(2.0f);
      root->addChild(s);
    }
    return drawFrame(root.get());
  };
  _backend->setOpaquePassEnabled(false);
  const auto untintedWhole = untinted(bare);
  const auto untintedOutlines = untinted(frames);
  _backend->setOpaquePassEnabled(true);
  const Case cases[] = {
      {"outlines", draw(frames, false)},
      {"whole quads with the opaque pass", draw(bare, true)},
      {"outlines with the opaque pass", draw(frames, true)},
  };
  EXPECT_GT(_backend->getLastDrawCalls(), drawCallsInOrder) << "the opaque pass ran";
  for (const Case& c : cases) {
    int differing = 0;
    std::string first;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba a = pixelAt(wholeQuads, kSize, x, y), b = pixelAt(c.frame, kSize, x, y);
        if (a == b) continue;
        if (differing++ == 0) {
          std::ostringstream os;
          os << "(" << x << "," << y << ") whole quads in order " << a << ", " << c.name << " " << b;
          first = os.str();
        }
      }
    EXPECT_EQ(differing, 0) << c.name << ": " << first;
  }
  EXPECT_TRUE(untintedWhole == untintedOutlines) << "untinted sprites, whole quads and outlines";
}

// The opaque pass is left out of a frame when the frame before covered the
// screen fewer times over than the threshold: one draw instead of two, and
// the picture is the same.
TEST_F(GLRenderBackendTest, TheOpaquePassRunsOnlyAfterFramesThatCoverTheScreenOftenEnough) {
  _backend->setOpaquePassMinCoverage(3);
  auto a = sheet();
  // Each square covers 1/256 of the screen at scale 1.
  auto scene = [&](int squares) {
    auto root = Node::create();
    for (int i = 0; i < squares; ++i) {
      auto s = square(a.get(), 0, float((i * 4) % 60), float((i * 12) % 60));
      s->setOpacity(i % 2 ? 128 : 255);
      root->addChild(s);
    }
    return root;
  };
  struct Step {
    int squares;      // drawn this frame
    bool opaquePass;  // decided by the frame before
    int drawCalls;
  };
  const Step steps[] = {
      {900, false, 1},  // the first frame knows of nothing before it
      {900, true, 2},   // 900 / 256 > 3 screens
      {100, true, 2},
      {100, false, 1},  // 100 / 256 < 3
  };
  std::vector<uint8_t> small[2];
  int smallFrames = 0;
  for (const Step& s : steps) {
    auto pixels = drawFrame(scene(s.squares).get());
    EXPECT_EQ(_backend->isOpaquePassOn(), s.opaquePass) << s.squares;
    EXPECT_EQ(_backend->getLastDrawCalls(), s.drawCalls) << s.squares;
    if (s.squares == 100) small[smallFrames++] = std::move(pixels);
  }
  EXPECT_EQ(small[0], small[1]) << "the same picture with and without the opaque pass";
}

// A sprite whose texture is the second of its draw shows the texels it
// shows when drawn alone, even from a large texture, where coarse texture
// coordinates would land on the neighbouring texels.
TEST_F(GLRenderBackendTest, TheSecondTextureOfADrawIsSampledAsFinelyAsTheFirst) {
  const int big = 2048;
  auto stripes = makeTexture(big, 4, [](int x, int) {
    return Rgba{uint8_t(x * 37), uint8_t(x * 11), uint8_t(255 - x % 256), 255};
  });
  auto other = sheet();
  auto picture = [&] {
    // Texels 1990..2021 of the stripes, one per pixel.
    auto s = Sprite::createWithTexture(stripes.get(), Rect(1990, 0, 32, 4));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(8, 20);
    return s;
  };
  auto alone = drawFrame(picture().get());
  auto root = Node::create();
  root->addChild(square(other.get(), 0, 50, 50));  // the draw's first texture
  root->addChild(picture());
  auto second = drawFrame(root.get());
  EXPECT_EQ(_backend->getLastDrawCalls(), 1) << "one draw for both textures";
  for (int x = 8; x < 40; ++x) EXPECT_EQ(at(second, x, 21), at(alone, x, 21)) << x;
}

// Once uploaded a picture from a file lets its CPU copy go; pixels made in
// memory (which no file brings back) and the glyph atlas (updated in parts)
// keep theirs. A later back end (a GL context made again) gets the file's
// pixels once more and draws the same frame.
TEST_F(GLRenderBackendTest, UploadedPicturesDropTheirPixelsAndComeBackFromTheirFile) {
  char dir[] = "/tmp/gr_pixels_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string file = std::string(dir) + "/sheet.png";
  auto made = sheet();
  ASSERT_TRUE(Renderer::writePNG(file, 8, 8, made->getPixels()));
  auto picture = Texture2D::create();
  ASSERT_TRUE(picture->initWithImageFileAsync(file));
  auto draw = [&] {
    auto root = Node::create();
    root->addChild(square(picture.get(), 2, 10, 10));
    root->addChild(square(made.get(), 3, 30, 10));
    return drawFrame(root.get());
  };
  const auto first = draw();
  EXPECT_FALSE(picture->hasPixels()) << "the GPU has them";
  EXPECT_TRUE(picture->isOpaque()) << "what was learnt from them stays";
  EXPECT_TRUE(made->hasPixels()) << "no file would bring them back";
  EXPECT_TRUE(FontManager::getInstance()->getGlyphAtlas().getTexture()->keepsPixels());

  std::string error;
  auto another = gl::createOffscreenRenderBackend(kSize, kSize, &error);
  ASSERT_TRUE(another) << error;
  _backend = another.get();
  renderer().setBackend(std::move(another));
  const auto second = draw();
  EXPECT_EQ(second, first);
  EXPECT_EQ(at(second, 11, 11), (Rgba{0, 0, 255, 255})) << "the file's blue square";
  EXPECT_EQ(at(second, 31, 11), (Rgba{255, 255, 0, 255})) << "the yellow square made in memory";
  std::remove(file.c_str());
  rmdir(dir);
}

TEST_F(GLRenderBackendTest, SpritesShowTheirSheetRectanglesUprightWhereTheyAre) {
  auto t = sheet();
  auto root = Node::create();
  for (int i = 0; i < 4; ++i) root->addChild(square(t.get(), i, 8 + i * 12, 20));
  auto frame = drawFrame(root.get());
  const Rgba expect[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (int i = 0; i < 4; ++i) {
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 4; ++dx) EXPECT_EQ(at(frame, 8 + i * 12 + dx, 20 + dy), expect[i]) << i;
    EXPECT_EQ(at(frame, 8 + i * 12 + 4, 20), (Rgba{0, 0, 0, 0})) << "nothing past the sprite";
  }
}

TEST_F(GLRenderBackendTest, ColourLayersOpacityAndTint) {
  auto root = Node::create();
  auto layer = LayerColor::create(Color4B(10, 20, 30, 255), 20, 20);
  root->addChild(layer);
  auto half = LayerColor::create(Color4B(255, 255, 255, 255), 20, 20);
  half->setPosition(10, 10);  // half over the opaque layer, half over nothing
  half->setOpacity(128);
  root->addChild(half);
  auto t = sheet();
  auto tinted = square(t.get(), 3, 50, 50);  // yellow
  tinted->setColor(Color3B(255, 0, 255));
  root->addChild(tinted);
  auto frame = drawFrame(root.get());
  EXPECT_EQ(at(frame, 2, 2), (Rgba{10, 20, 30, 255}));
  Rgba h = at(frame, 15, 15);
  EXPECT_NEAR(h.r, (255 + 10) / 2, 1);
  EXPECT_NEAR(h.b, (255 + 30) / 2, 1);
  EXPECT_EQ(h.a, 255) << "translucent over opaque stays opaque";
  EXPECT_NEAR(at(frame, 25, 25).a, 128, 1) << "over nothing: its own coverage";
  EXPECT_EQ(at(frame, 51, 51), (Rgba{255, 0, 0, 255}));
}

TEST_F(GLRenderBackendTest, LabelsDrawTheirTextInTheirColourInsideTheirBox) {
  for (const char* text : {"Go 88", "\xE9\x87\x91\xE5\xB8\x81"}) {  // and two Chinese characters
    auto label = Label::create(text, "Verdana-Bold", 20);
    label->setTextColor(Color4B(255, 200, 0, 255));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(4, 10);
    const Size box = label->getContentSize();
    ASSERT_GT(box.width, 10) << text;
    auto frame = drawFrame(label.get());
    int ink = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        Rgba c = at(frame, x, y);
        if (c.a < 128) continue;  // edges blend toward the clear colour
        bool inBox = x >= 4 && x < 4 + box.width + 1 && y >= 10 && y < 10 + box.height + 1;
        if (!inBox) ++outside;
        ++ink;
        if (c.a == 255) {
          EXPECT_NEAR(c.r, 255, 2);
          EXPECT_NEAR(c.g, 200, 2);
        }
      }
    EXPECT_GT(ink, 25) << text;
    EXPECT_EQ(outside, 0) << text;
  }
}

// A notice: white text on an opaque grey box, placed off the pixel grid and
// drawn at one and at half a pixel per point. The text stays white (the box's
// colour does not tint it) and its edges blend between white and grey only
// (no dark rim from the transparent texels around the glyphs).
TEST_F(GLRenderBackendTest, WhiteTextOnAGreyBoxHasNoDarkEdges) {
  const Rgba grey{130, 120, 120, 255};
  for (float pointsPerPixel : {1.0f, 2.0f}) {
    auto box = LayerColor::create(Color4B(grey.r, grey.g, grey.b, 255), 60 * pointsPerPixel, 30 * pointsPerPixel);
    box->setPosition(2, 2);
    auto label = Label::create("Wave", "Arial", 18 * pointsPerPixel);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(30.3f * pointsPerPixel, 15.6f * pointsPerPixel);
    box->addChild(label);
    renderer().setFrameInfo(this->frame(pointsPerPixel));
    box->visit(renderer(), Mat4::IDENTITY, 0);
    auto frame = drawQueued(this->frame(pointsPerPixel));
    int white = 0, dark = 0;
    for (int y = 4; y < 30; ++y)
      for (int x = 4; x < 60; ++x) {
        Rgba c = at(frame, x, y);
        if (c.r >= 250 && c.g >= 250 && c.b >= 250) ++white;
        if (c.r < grey.r - 3 || c.g < grey.g - 3 || c.b < grey.b - 3) ++dark;
      }
    EXPECT_GT(white, 10) << pointsPerPixel;
    EXPECT_EQ(dark, 0) << pointsPerPixel;
  }
}

// Text inside a 56 x 40 box at (4, 12), at one and at half a pixel per point:
// each alignment puts the ink where it says, and wrapped lines stack down.
TEST_F(GLRenderBackendTest, LabelAlignmentAndWrapPlaceTheInkInTheBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    const char* text;
    float inkX;  // expected middle of the ink, or -1: the ink starts at the left edge
    float inkY;  // expected middle of the ink (y up)
  };
  const float left = 4, bottom = 12, w = 56, boxH = 40;
  const Case cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP, "ab", -1, bottom + boxH - 6},
      {TextHAlignment::CENTER, TextVAlignment::CENTER, "ab", left + w / 2, bottom + boxH / 2},
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, "ab", left + w - 7, bottom + 6},
      {TextHAlignment::CENTER, TextVAlignment::CENTER, "mm mm mm", left + w / 2, bottom + boxH / 2},
  };
  for (float pointsPerPixel : {1.0f, 2.0f}) {
    for (const Case& c : cases) {
      const float k = pointsPerPixel;
      auto label = Label::create(c.text, "Verdana-Bold", 12 * k, Size(w * k, boxH * k), c.h, c.v);
      label->setAnchorPoint(Vec2(0, 0));
      label->setPosition(left * k, bottom * k);
      auto frame = drawQueued([&] {
        renderer().setFrameInfo(this->frame(k));
        label->visit(renderer(), Mat4::IDENTITY, 0);
        return this->frame(k);
      }());
      int minX = kSize, maxX = -1, minY = kSize, maxY = -1;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          if (at(frame, x, y).a > 128) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
          }
      const std::string what = std::string(c.text) + " at " + std::to_string(k) + " points per pixel";
      ASSERT_GE(maxX, 0) << what;
      EXPECT_GE(minX, left) << what;
      EXPECT_LE(maxX, left + w) << what;
      if (c.inkX < 0) {
        EXPECT_LE(minX, left + 2) << what;
      } else {
        EXPECT_NEAR((minX + maxX) / 2.0, c.inkX, 2.5) << what;
      }
      EXPECT_NEAR((minY + maxY) / 2.0, c.inkY, 3) << what;
      if (std::string(c.text).find(' ') != std::string::npos) {
        EXPECT_GT(maxY - minY, 14) << what << ": three words do not fit one line";
      }
    }
  }
}

// Glyphs at a small pixel size are wider than the text's measure in points
// scaled down; the last letter must still come out whole.
TEST_F(GLRenderBackendTest, TextAtASmallPixelSizeIsNotCutAtItsEnd) {
  const std::string text = "Please check your network connection";
  for (float pointsToPixels : {0.5f, 0.37f, 0.25f}) {
    TextDefinition def;
    def.text = text;
    def.fontName = "Arial";
    def.fontSize = 30;
    FontManager* fonts = FontManager::getInstance();
    TTF_Font* font = fonts->getFont(fonts->resolveFontPath("Arial", text), int(std::lround(30 * pointsToPixels)));
    ASSERT_TRUE(font);
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
    auto texture = fonts->rasterize(def, pointsToPixels);
    ASSERT_TRUE(texture);
    EXPECT_GE(texture->getPixelsWide(), w) << pointsToPixels;
    EXPECT_GE(texture->getPixelsHigh(), TTF_FontLineSkip(font)) << pointsToPixels;
  }
  // Drawn through a label at a quarter pixel per point: the texture lands on
  // the screen pixel for pixel, centred on the label's box.
  auto label = Label::create("connection", "Arial", 40);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setPosition(128, 128);
  renderer().setFrameInfo(this->frame(4));
  label->visit(renderer(), Mat4::IDENTITY, 0);
  auto frame = drawQueued(this->frame(4));
  auto texture = FontManager::getInstance()->rasterize(label->getTextDefinition(), 0.25f);
  ASSERT_TRUE(texture);
  int left = kSize, right = -1, inkTexture = 0, inkFrame = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (at(frame, x, y).a > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        ++inkFrame;
      }
  const auto& px = texture->getPixels();
  for (size_t i = 3; i < px.size(); i += 4) inkTexture += px[i] > 0;
  EXPECT_EQ(inkFrame, inkTexture) << "one texel per pixel, nothing cut";
  EXPECT_NEAR((left + right) / 2.0, 32, 1.5);
}

TEST_F(GLRenderBackendTest, RenderTextureStartsCleanIsNearestAndCanBeDrawnAfterwards) {
  auto rt = RenderTexture::create(16, 16);
  ASSERT_TRUE(rt);
  ASSERT_EQ(rt->getPixelsWide(), 16);
  auto t = sheet();
  auto sprite = square(t.get(), 1, 4, 4);  // green
  rt->begin(renderer(), Color4F(0, 0, 1, 1));
  sprite->visit(renderer(), Mat4::IDENTITY, 0);
  rt->end(renderer());
  // Drawn on screen at twice the size: nearest sampling keeps hard edges.
  auto shown = Sprite::createWithTexture(rt->getTexture());
  shown->setAnchorPoint(Vec2(0, 0));
  shown->setScale(2);
  shown->visit(renderer(), Mat4::IDENTITY, 0);
  auto frame = drawQueued();

  std::vector<uint8_t> target;
  ASSERT_TRUE(rt->readPixels(renderer(), target));
  EXPECT_EQ(pixelAt(target, 16, 0, 0), (Rgba{0, 0, 255, 255})) << "cleared to the begin colour";
  EXPECT_EQ(pixelAt(target, 16, 5, 16 - 1 - 5), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(frame, 10, 10), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(frame, 7, 7), (Rgba{0, 0, 255, 255})) << "texel (3,3) is blue, no blend with (4,4)";
  EXPECT_EQ(at(frame, 8, 8), (Rgba{0, 255, 0, 255}));
}

// Going from one target straight to the next leaves each with its own
// clear colour and the screen untouched, and one end returns to the screen.
TEST_F(GLRenderBackendTest, SwitchingRenderTargetsWithoutReturningToTheScreen) {
  auto a = RenderTexture::create(8, 8), b = RenderTexture::create(8, 8);
  ASSERT_TRUE(a && b);
  auto t = sheet();
  auto sprite = square(t.get(), 0, 20, 20);  // red, on the screen afterwards
  auto drawSwitching = std::make_unique<CustomCommand>();
  drawSwitching->func = [&] {
    gl::GLRenderBackend* gl = gl::GLRenderBackend::current();
    ASSERT_TRUE(gl);
    gl->switchRenderTarget(a->getRenderTarget(), true, Color4F(0, 1, 0, 1));
    gl->switchRenderTarget(b->getRenderTarget(), true, Color4F(0, 0, 1, 1));
    gl->endRenderTarget();
  };
  renderer().addCommand(drawSwitching.get());
  sprite->visit(renderer(), Mat4::IDENTITY, 0);
  auto frame = drawQueued();
  EXPECT_EQ(at(frame, 21, 21), (Rgba{255, 0, 0, 255})) << "drawn on the screen after the targets";
  EXPECT_EQ(at(frame, 40, 40), (Rgba{0, 0, 0, 0}));
  std::vector<uint8_t> pa, pb;
  ASSERT_TRUE(a->readPixels(renderer(), pa));
  ASSERT_TRUE(b->readPixels(renderer(), pb));
  EXPECT_EQ(pixelAt(pa, 8, 3, 3), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixelAt(pb, 8, 3, 3), (Rgba{0, 0, 255, 255}));
}

TEST_F(GLRenderBackendTest, TextureFromBytesInMemory) {
  // A PNG made in memory, as a downloaded picture arrives.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 20, 140, 220, 255));
  char path[] = "/tmp/gr_render_bytes_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(IMG_SavePNG(s, path), 0);
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);

  auto t = Texture2D::create();
  ASSERT_TRUE(t->initWithImageData(bytes.data(), bytes.size()));
  auto sprite = Sprite::createWithTexture(t.get());
  sprite->setPosition(10, 10);
  EXPECT_EQ(at(drawFrame(sprite.get()), 10, 10), (Rgba{20, 140, 220, 255}));
}

// A decoded picture whose clear pixels are stored black: magnified with
// linear sampling, its edge fades from white into the grey behind it without
// passing through a darker grey.
TEST_F(GLRenderBackendTest, ClearPixelsOfADecodedPictureDoNotDarkenItsEdges) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  SDL_Rect half{0, 0, 2, 4};
  SDL_FillRect(s, &half, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  std::vector<unsigned char> bytes(4096);
  SDL_RWops* mem = SDL_RWFromMem(bytes.data(), int(bytes.size()));
  ASSERT_EQ(IMG_SavePNG_RW(s, mem, 0), 0);
  bytes.resize(size_t(SDL_RWtell(mem)));
  SDL_RWclose(mem);
  SDL_FreeSurface(s);

  auto t = Texture2D::create();
  ASSERT_TRUE(t->initWithImageData(bytes.data(), bytes.size()));
  auto root = LayerColor::create(Color4B(128, 128, 128, 255), kSize, kSize);
  auto sprite = Sprite::createWithTexture(t.get());
  sprite->setScale(8);
  sprite->setPosition(32, 32);
  root->addChild(sprite);
  auto frame = drawFrame(root.get());
  int lighter = 0;
  for (int x = 16; x < 48; ++x) {
    Rgba c = at(frame, x, 32);
    EXPECT_GE(c.r, 126) << x;
    lighter += c.r > 130 && c.r < 250;
  }
  EXPECT_GT(lighter, 2) << "the edge is blended, not cut";
}

TEST_F(GLRenderBackendTest, BrokenProgramIsReportedAndDrawsNothing) {
  auto program = Program::createWithSource("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                           "void main() { gl_FragColor = oops; }", "broken tint");
  auto state = ProgramState::create(program.get());
  auto t = sheet();
  auto sprite = square(t.get(), 0, 10, 10);
  sprite->setProgramState(state.get());
  auto root = Node::create();
  root->addChild(sprite);
  root->addChild(square(t.get(), 1, 30, 10));
  auto frame = drawFrame(root.get());
  EXPECT_TRUE(program->hasFailed());
  EXPECT_NE(program->getErrorLog().find("fragment shader"), std::string::npos) << program->getErrorLog();
  EXPECT_EQ(at(frame, 11, 11), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(at(frame, 31, 11), (Rgba{0, 255, 0, 255})) << "the rest of the frame still draws";
}

TEST_F(GLRenderBackendTest, BarProgressAndParticleBurstDraw) {
  auto bar = makeTexture(40, 8, [](int, int) { return Rgba{255, 255, 255, 255}; });
  auto progress = ProgressTimer::create(Sprite::createWithTexture(bar.get()));
  progress->setType(ProgressTimer::Type::BAR);
  progress->setMidpoint(Vec2(0, 0.5f));
  progress->setBarChangeRate(Vec2(1, 0));
  progress->setPercentage(25);
  progress->setAnchorPoint(Vec2(0, 0));
  progress->setPosition(10, 10);
  auto frame = drawFrame(progress.get());
  EXPECT_EQ(at(frame, 12, 12).a, 255);
  EXPECT_EQ(at(frame, 18, 12).a, 255);
  EXPECT_EQ(at(frame, 22, 12).a, 0) << "a quarter of 40 points is filled";

  ParticleBurst::setDefaultSeed(3);
  auto burst = ParticleBurst::create(40);
  burst->setTexture(bar.get());
  burst->setPosition(32, 32);
  burst->setStartSize(4);
  burst->setEndSize(4);
  burst->setSpeed(40);
  burst->setLife(1);
  burst->setStartColor(Color4F(1, 1, 1, 1));
  burst->setEndColor(Color4F(1, 1, 1, 1));
  burst->resetSystem();
  burst->update(0.2f);
  frame = drawFrame(burst.get());
  int lit = 0;
  for (size_t i = 3; i < frame.size(); i += 4) lit += frame[i] > 0;
  EXPECT_GT(lit, 40);
}

TEST_F(GLRenderBackendTest, ScissorClipsToItsRectangle) {
  auto layer = LayerColor::create(Color4B(255, 255, 255, 255), 64, 64);
  renderer().beginScissor(Rect(10, 10, 20, 20));
  layer->visit(renderer(), Mat4::IDENTITY, 0);
  renderer().endScissor();
  auto frame = drawQueued();
  EXPECT_EQ(at(frame, 15, 15).a, 255);
  EXPECT_EQ(at(frame, 29, 29).a, 255);
  EXPECT_EQ(at(frame, 30, 30).a, 0);
  EXPECT_EQ(at(frame, 9, 15).a, 0);
}

// Frames go through the Director: design resolution scaled to fill the frame
// and cropped, then read back into a PNG file.
TEST_F(GLRenderBackendTest, ScreenshotsOfTheDirectorsFrameFillAndCrop) {
  struct Case {
    float designW, designH;
    Rect red;         // design points
    int redBelowRow;  // frame rows (top first) at and below this are red
    int redRightOf;   // frame columns left of this are red
  };
  const Case cases[] = {
      {128, 128, Rect(0, 0, 64, 64), 32, 32},  // half a pixel per point: the lower-left quarter
      // 1228 x 2048 on a square frame: full width, 1228 points of height
      // centred (410 to 1638); the lower half of the design covers the
      // lower half of what is shown.
      {1228, 2048, Rect(0, 0, 1228, 1024), 32, 64},
  };
  for (const Case& c : cases) {
    Director::reset();
    Director* d = Director::getInstance();
    auto backend = gl::createOffscreenRenderBackend(kSize, kSize);
    ASSERT_TRUE(backend);
    d->getRenderer()->setBackend(std::move(backend));
    d->setFrameSize(kSize, kSize);
    d->setDesignResolutionSize(c.designW, c.designH);
    auto scene = Scene::create();
    auto layer = LayerColor::create(Color4B(200, 10, 10, 255), c.red.size.width, c.red.size.height);
    layer->setPosition(c.red.origin);
    scene->addChild(layer);
    d->runWithScene(scene);
    const std::string path = std::string(GR_TEST_BINARY_DIR) + "/render_screenshot.png";
    std::remove(path.c_str());
    bool done = false, ok = false;
    d->getRenderer()->requestScreenshot(path, [&](bool r) {
      done = true;
      ok = r;
    });
    d->mainLoop(1.0f / 60);
    ASSERT_TRUE(done && ok) << c.designW;
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_TRUE(img);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(img);
    EXPECT_EQ(rgba->w, kSize);
    EXPECT_EQ(rgba->h, kSize);
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        bool red = p[0] == 200 && p[1] == 10;
        wrong += red != (y >= c.redBelowRow && x < c.redRightOf);
      }
    EXPECT_EQ(wrong, 0) << "design " << c.designW << "x" << c.designH;
    SDL_FreeSurface(rgba);
    std::remove(path.c_str());
  }
}

}  // namespace
