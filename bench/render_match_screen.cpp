// Drawing costs through the real path (scene visit -> Renderer command list ->
// GL ES 2 back end on Mesa's off-screen context): a synthetic match screen's
// worth of nodes (64 tiles, 64 jelly bodies, 100 effect sprites and 20
// labels) with and without 20 jellies simulating; rotated quads against
// SDL2's own SDL_Renderer; the CPU side of 20 jelly simulations. The real
// game's match screen is measured by bench_game_match_screen.
#include <GLES2/gl2.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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

// The atlas's picture i as a sprite frame, its mesh cut as a sheet's are
// when it is loaded.
RefPtr<SpriteFrame> atlasFrame(Texture2D* atlas, int i) {
  auto frame = SpriteFrame::createWithTexture(atlas, cellRect(i));
  frame->cutMesh();
  return frame;
}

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

void BM_SyntheticMatchScreenFrame(benchmark::State& state) {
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
BENCHMARK(BM_SyntheticMatchScreenFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// Our batching against SDL2's own SDL_Renderer, drawing the same picture:
// N rotated 64 px quads from one atlas (round pictures on a transparent
// ground) over a cleared 614 x 1024 off-screen frame, linear filtering on
// both, glFinish after each frame on both. SDL runs its opengles2 driver with
// its batching switched on. Quad i sits at the same place with the same
// angle in both; ours go through the whole engine frame (scene visit, command
// list, back end).
const int kQuadCounts[] = {300, 1000, 3000};

struct QuadPlace {
  int x, y;      // centre, pixels from the top-left corner
  double angle;  // degrees clockwise
};
// The last frame of each side, rows bottom to top, to tell whether both drew
// the same picture; with GR_BENCH_PICTURES=dir also saved there as PNGs.
std::map<int, std::vector<uint8_t>> g_ourFrames;

std::vector<uint8_t> readFrame(const char* side, int n) {
  std::vector<uint8_t> px(size_t(kFrameW) * kFrameH * 4);
  glReadPixels(0, 0, kFrameW, kFrameH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  if (const char* dir = std::getenv("GR_BENCH_PICTURES")) {
    std::vector<uint8_t> rows(px.size());
    const size_t row = size_t(kFrameW) * 4;
    for (int y = 0; y < kFrameH; ++y) std::memcpy(&rows[y * row], &px[(kFrameH - 1 - y) * row], row);
    Renderer::writePNG(std::string(dir) + "/" + side + "_" + std::to_string(n) + ".png", kFrameW, kFrameH, rows);
  }
  return px;
}

// Mean absolute difference per channel (0..255).
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / double(a.size());
}

// Runs `read` where it stands in the frame's command list, after everything
// drawn before it (the custom command flushes the batch first).
class FrameGrabber : public Node {
 public:
  static RefPtr<FrameGrabber> create(std::function<void()> read) {
    RefPtr<FrameGrabber> g(new FrameGrabber());
    g->_command.func = std::move(read);
    return g;
  }
  void draw(Renderer& renderer, const Mat4&, uint32_t) override { renderer.addCommand(&_command); }

 private:
  CustomCommand _command;
};

QuadPlace quadPlace(int i) {
  return QuadPlace{32 + (i * 37) % (kFrameW - 64), 32 + (i * 53) % (kFrameH - 64), double((i * 23) % 360)};
}

void BM_OurRotatedQuads(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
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
  auto scene = Scene::create();
  for (int i = 0; i < n; ++i) {
    const QuadPlace q = quadPlace(i);
    auto s = Sprite::createWithSpriteFrame(atlasFrame(atlas.get(), i % 64).get());
    s->setPosition(float(q.x), float(kFrameH - q.y));
    s->setRotation(float(q.angle));
    scene->addChild(s);
  }
  d->runWithScene(scene);
  for (int i = 0; i < 2; ++i) {  // programs compiled, textures uploaded
    d->mainLoop(1.0f / 60);
    glFinish();
  }
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    d->mainLoop(1.0f / 60);
    glFinish();
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  // One more frame, read back by a last node before it is presented.
  auto grab = FrameGrabber::create([n] { g_ourFrames[n] = readFrame("ours", n); });
  scene->addChild(grab);
  d->mainLoop(1.0f / 60);
  state.counters["draw_calls"] = gl->getLastDrawCalls();
  Director::reset();
}
BENCHMARK(BM_OurRotatedQuads)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_SdlRendererRotatedQuads(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kFrameW, kFrameH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info{};
  if (!r || SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name) != "opengles2") {
    state.SkipWithError(r ? "SDL did not pick its opengles2 driver" : SDL_GetError());
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  auto px = atlasPixels();
  SDL_Texture* atlas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
  SDL_UpdateTexture(atlas, nullptr, px.data(), kAtlas * 4);
  SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
  auto drawFrame = [&] {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < n; ++i) {
      const QuadPlace q = quadPlace(i);
      const Rect c = cellRect(i % 64);
      SDL_Rect src{int(c.origin.x), int(c.origin.y), kCell, kCell};
      SDL_Rect dst{q.x - kCell / 2, q.y - kCell / 2, kCell, kCell};
      SDL_RenderCopyEx(r, atlas, &src, &dst, q.angle, nullptr, SDL_FLIP_NONE);
    }
  };
  for (int i = 0; i < 2; ++i) {
    drawFrame();
    SDL_RenderPresent(r);
    glFinish();
  }
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    drawFrame();
    SDL_RenderPresent(r);
    glFinish();  // the renderer's context is current
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  // One more frame, read back before it is presented.
  drawFrame();
  SDL_RenderFlush(r);
  const std::vector<uint8_t> frame = readFrame("sdl", n);
  SDL_RenderPresent(r);
  if (g_ourFrames.count(n)) state.counters["picture_diff_vs_ours"] = meanDifference(frame, g_ourFrames[n]);
  SDL_DestroyTexture(atlas);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SdlRendererRotatedQuads)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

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
    jellies.push_back(
        JellyShaderNode::createWithSpriteFrame(SpriteFrame::createWithTexture(atlas.get(), cellRect(i)).get()));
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
