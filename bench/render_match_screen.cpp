// Drawing cost of a match screen's worth of nodes through the real path
// (scene visit -> Renderer command list -> GL ES 2 back end on Mesa's
// off-screen context): 64 tiles, 64 jelly bodies, 100 effect sprites and 20
// labels, with and without 20 jellies simulating; and the same textured quads
// drawn by SDL2's own SDL_Renderer (opengles2 driver) in the same run.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "render/JellyShaderNode.h"

using namespace engine;

namespace {

constexpr int kFrameW = 614, kFrameH = 1024;  // half the design size
constexpr int kAtlas = 512, kCell = 64;       // one sheet of 8 x 8 pictures

std::vector<uint8_t> atlasPixels() {
  std::vector<uint8_t> px(kAtlas * kAtlas * 4);
  for (int y = 0; y < kAtlas; ++y)
    for (int x = 0; x < kAtlas; ++x) {
      uint8_t* p = &px[(y * kAtlas + x) * 4];
      int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
      bool inside = cx * cx + cy * cy < (kCell / 2 - 2) * (kCell / 2 - 2);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = inside ? 255 : 0;
    }
  return px;
}

RefPtr<Texture2D> makeAtlas() {
  auto px = atlasPixels();
  auto t = Texture2D::create();
  t->initWithRGBA(kAtlas, kAtlas, px.data());
  return t;
}

RefPtr<Texture2D> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  auto t = Texture2D::create();
  t->initWithRGBA(w, h, px.data());
  return t;
}

Rect cellRect(int i) { return Rect((i % 8) * kCell, ((i / 8) % 8) * kCell, kCell, kCell); }

struct MatchScreen {
  gl::GLRenderBackend* backend = nullptr;
  std::vector<RefPtr<JellyShaderNode>> jellies;
};

// Builds the screen in a fresh Director with an off-screen back end.
bool buildMatchScreen(MatchScreen& out, std::string* error) {
  Director::reset();
  Director* d = Director::getInstance();
  d->setFrameSize(kFrameW, kFrameH);
  d->setDesignResolutionSize(1228, 2048);
  d->setContentScaleFactor(0.6186523f);
  auto backend = gl::createOffscreenRenderBackend(kFrameW, kFrameH, error);
  if (!backend) return false;
  out.backend = backend.get();
  d->getRenderer()->setBackend(std::move(backend));

  auto* cache = TextureCache::getInstance();
  cache->addTexture(solid(32, 32, 60, 255, 0).get(), "role_weight.jpg");
  cache->addTexture(solid(16, 16, 0, 0, 255).get(), "net.png");
  cache->addTexture(solid(16, 16, 255, 0, 0).get(), "shield.png");
  auto atlas = makeAtlas();

  auto scene = Scene::create();
  const float pitch = 140;  // design points per board cell
  for (int i = 0; i < 64; ++i) {
    auto tile = Sprite::createWithTexture(atlas.get(), cellRect(i));
    tile->setPosition(120 + (i % 8) * pitch, 500 + (i / 8) * pitch);
    tile->setScale(2.2f);
    scene->addChild(tile);
  }
  for (int i = 0; i < 64; ++i) {
    auto frame = SpriteFrame::createWithTexture(atlas.get(), cellRect(i + 3));
    auto jelly = JellyShaderNode::createWithSpriteFrame(frame.get());
    jelly->setPosition(120 + (i % 8) * pitch, 500 + (i / 8) * pitch);
    jelly->setScale(2.0f);
    scene->addChild(jelly);
    out.jellies.push_back(jelly);
  }
  for (int i = 0; i < 100; ++i) {
    auto fx = Sprite::createWithTexture(atlas.get(), cellRect(i % 64));
    fx->setPosition(100 + (i * 97) % 1000, 300 + (i * 131) % 1500);
    fx->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(fx);
  }
  for (int i = 0; i < 20; ++i) {
    auto label = Label::create(std::to_string(1000 * i + 7), "Verdana-Bold", 48);
    label->setPosition(150 + (i % 5) * 220, 1700 + (i / 5) * 80);
    scene->addChild(label);
  }
  d->runWithScene(scene);
  return true;
}

void BM_MatchScreenFrame(benchmark::State& state) {
  const int playing = static_cast<int>(state.range(0));
  MatchScreen screen;
  std::string error;
  if (!buildMatchScreen(screen, &error)) {
    state.SkipWithError(("no off-screen GL ES context: " + error).c_str());
    return;
  }
  Director* d = Director::getInstance();
  int frame = 0;
  for (auto _ : state) {
    // Keep `playing` jellies pushed; a fresh force every frame keeps them in.
    for (int i = 0; i < playing; ++i) {
      screen.jellies[i]->play(0.5f + 0.3f * ((frame + i) % 3 - 1), 0.2f, JellyShaderNode::FORCE_DIRECTION, 0);
    }
    d->mainLoop(1.0f / 60);
    glFinish();
    ++frame;
  }
  state.counters["draw_calls"] = screen.backend->getLastDrawCalls();
  state.counters["playing"] = static_cast<double>(JellyShaderNode::getPlayingNodes().size());
  screen.jellies.clear();
  Director::reset();
}
BENCHMARK(BM_MatchScreenFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// The screen's textured quads (64 tiles, 64 bodies as plain quads, 100 effects
// and 20 label-sized quads) drawn by our back end as sprites.
constexpr int kQuads = 64 + 64 + 100;

void BM_OurQuads(benchmark::State& state) {
  Director::reset();
  Director* d = Director::getInstance();
  d->setFrameSize(kFrameW, kFrameH);
  d->setDesignResolutionSize(kFrameW, kFrameH);
  d->setContentScaleFactor(1);
  std::string error;
  auto backend = gl::createOffscreenRenderBackend(kFrameW, kFrameH, &error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  gl::GLRenderBackend* gl = backend.get();
  d->getRenderer()->setBackend(std::move(backend));
  auto atlas = makeAtlas();
  std::vector<RefPtr<Texture2D>> labels;
  for (int i = 0; i < 20; ++i) labels.push_back(solid(96, 40, 255, 255, i * 10));
  auto scene = Scene::create();
  for (int i = 0; i < kQuads; ++i) {
    auto s = Sprite::createWithTexture(atlas.get(), cellRect(i % 64));
    s->setPosition(40 + (i * 37) % 540, 40 + (i * 53) % 940);
    scene->addChild(s);
  }
  for (int i = 0; i < 20; ++i) {
    auto s = Sprite::createWithTexture(labels[i].get());
    s->setPosition(60 + (i % 5) * 110, 900 - (i / 5) * 50);
    scene->addChild(s);
  }
  d->runWithScene(scene);
  for (auto _ : state) {
    d->mainLoop(1.0f / 60);
    glFinish();
  }
  state.counters["draw_calls"] = gl->getLastDrawCalls();
  Director::reset();
}
BENCHMARK(BM_OurQuads)->Unit(benchmark::kMicrosecond);

void BM_SdlRendererQuads(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kFrameW, kFrameH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  auto px = atlasPixels();
  SDL_Texture* atlas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
  SDL_UpdateTexture(atlas, nullptr, px.data(), kAtlas * 4);
  SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Texture*> labels;
  std::vector<uint8_t> lp(96 * 40 * 4, 255);
  for (int i = 0; i < 20; ++i) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 96, 40);
    SDL_UpdateTexture(t, nullptr, lp.data(), 96 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    labels.push_back(t);
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kQuads; ++i) {
      Rect c = cellRect(i % 64);
      SDL_Rect src{int(c.origin.x), int(c.origin.y), kCell, kCell};
      SDL_Rect dst{8 + (i * 37) % 540, kFrameH - 72 - (i * 53) % 940, kCell, kCell};
      SDL_RenderCopy(r, atlas, &src, &dst);
    }
    for (int i = 0; i < 20; ++i) {
      SDL_Rect dst{12 + (i % 5) * 110, 104 + (i / 5) * 50, 96, 40};
      SDL_RenderCopy(r, labels[i], nullptr, &dst);
    }
    SDL_RenderFlush(r);
    glFinish();  // the renderer's context is current
  }
  for (SDL_Texture* t : labels) SDL_DestroyTexture(t);
  SDL_DestroyTexture(atlas);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SdlRendererQuads)->Unit(benchmark::kMicrosecond);

// CPU cost of 20 jelly simulations (update + queuing their commands) without
// drawing, to separate it from the GPU passes above.
void BM_TwentyJelliesQueueing(benchmark::State& state) {
  Director::reset();
  Director::getInstance()->setContentScaleFactor(1);
  auto* cache = TextureCache::getInstance();
  cache->addTexture(solid(32, 32, 60, 255, 0).get(), "role_weight.jpg");
  cache->addTexture(solid(16, 16, 0, 0, 255).get(), "net.png");
  cache->addTexture(solid(16, 16, 255, 0, 0).get(), "shield.png");
  auto atlas = makeAtlas();
  std::vector<RefPtr<JellyShaderNode>> jellies;
  for (int i = 0; i < 20; ++i) {
    jellies.push_back(JellyShaderNode::createWithSpriteFrame(SpriteFrame::createWithTexture(atlas.get(), cellRect(i)).get()));
    jellies.back()->play(0.3f, 0.1f, JellyShaderNode::FORCE_DIRECTION, 0);
  }
  Renderer& renderer = *Director::getInstance()->getRenderer();
  for (auto _ : state) {
    for (auto& j : jellies) {
      j->update(1.0f / 60);
      j->visit(renderer, Mat4::IDENTITY, 0);
    }
    renderer.clear();
  }
  jellies.clear();
  Director::reset();
}
BENCHMARK(BM_TwentyJelliesQueueing)->Unit(benchmark::kMicrosecond);

}  // namespace
