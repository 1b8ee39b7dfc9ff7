// Pixel tests through the real path: nodes are visited into the Director's
// Renderer and the list is executed by the GL ES 2 back end on an off-screen
// context of kSize x kSize pixels, one point per pixel. A machine that cannot
// give a context fails the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/Node.h"

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    engine::Director::reset();
    engine::Director::getInstance()->setContentScaleFactor(1);
    std::string error;
    auto backend = engine::gl::createOffscreenRenderBackend(kSize, kSize, &error);
    ASSERT_TRUE(backend) << "no off-screen GL ES context: " << error;
    _backend = backend.get();
    // Every frame with the opaque pass, whatever it covers: the tests check
    // its pictures and draws; the choice by coverage has its own test.
    _backend->setOpaquePassMinCoverage(0);
    renderer().setBackend(std::move(backend));
    // Visits see the frame they are drawn into (labels compose their glyphs
    // at its scale), as the Director sets it before every visit.
    renderer().setFrameInfo(frame());
  }
  void TearDown() override {
    engine::Director::reset();
    _backend = nullptr;
  }

  engine::Renderer& renderer() { return *engine::Director::getInstance()->getRenderer(); }

  // pointsPerPixel > 1 shows a larger world, as a window smaller than the
  // design size does.
  engine::FrameInfo frame(float pointsPerPixel = 1) const {
    engine::FrameInfo f;
    f.framebufferWidth = f.framebufferHeight = kSize;
    const float side = kSize * pointsPerPixel;
    f.projection = engine::Mat4::orthographic(0, side, 0, side);
    f.clearColor = engine::Color4F(0, 0, 0, 0);
    f.pointsToPixels = 1 / pointsPerPixel;
    f.visibleRect = engine::Rect(0, 0, side, side);
    return f;
  }

  // Executes what is queued and returns the frame, top row first.
  std::vector<uint8_t> drawQueued() { return drawQueued(frame()); }
  std::vector<uint8_t> drawQueued(const engine::FrameInfo& f) {
    std::vector<engine::RenderCommand*> list;
    for (engine::RenderCommand* c : renderer().getCommands())
      if (c) list.push_back(c);
    _backend->beginFrame(f);
    _backend->execute(list, f);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(_backend->readPixels(0, 0, kSize, kSize, pixels));
    _backend->endFrame();
    renderer().clear();
    return pixels;
  }

  // Visits the node (parent transform: identity) and draws one frame.
  std::vector<uint8_t> drawFrame(engine::Node* node) {
    node->visit(renderer(), engine::Mat4::IDENTITY, 0);
    return drawQueued();
  }

  static engine::RefPtr<engine::Texture2D> makeTexture(int w, int h, const std::function<Rgba(int x, int y)>& f) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba c = f(x, y);
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    auto t = engine::Texture2D::create();
    t->initWithRGBA(w, h, px.data());
    return t;
  }

  engine::gl::GLRenderBackend* _backend = nullptr;
};
