// Touch dispatch through 500 scene-graph listeners, none claiming until the
// back-most one (the worst case: every listener is asked).
#include <benchmark/benchmark.h>

#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

using namespace engine;

// Builds a fresh scene of listening nodes, then times whole gestures sent straight into the event
// dispatcher, with no frame run between them. Both benchmarks share this setup and end by
// resetting the Director, so neither inherits the other's listeners.
static void setup(int listeners) {
  Director::reset();
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  auto* d = Director::getInstance()->getEventDispatcher();
  for (int i = 0; i < listeners; ++i) {
    auto layer = Node::create();
    auto node = Node::create();
    layer->addChild(node);
    scene->addChild(layer);
    auto l = EventListenerTouchOneByOne::create();
    // Layer 0 is added first and so lies behind its later siblings; with 500 listeners, 499 refuse
    // before this one claims.
    const bool claims = i == 0;
    l->onTouchBegan = [claims](Touch*, Event*) { return claims; };
    l->onTouchMoved = [](Touch*, Event*) {};
    l->onTouchEnded = [](Touch*, Event*) {};
    d->addEventListenerWithSceneGraphPriority(l, node.get());
  }
}

static void BM_TouchGesture(benchmark::State& state) {
  setup(int(state.range(0)));
  // Fetched only after setup, which resets the Director.
  auto* d = Director::getInstance()->getEventDispatcher();
  for (auto _ : state) {
    d->injectTouchBegan(0, Vec2(10, 10));
    d->injectTouchMoved(0, Vec2(12, 10));
    d->injectTouchEnded(0, Vec2(12, 10));
  }
  // Three injected events per gesture, so the rate reads as events, not gestures.
  state.SetItemsProcessed(state.iterations() * 3);
  Director::reset();
}
BENCHMARK(BM_TouchGesture)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same after every gesture changes the tree, so the draw order is re-sorted.
static void BM_TouchGestureWithTreeChange(benchmark::State& state) {
  setup(int(state.range(0)));
  auto* d = Director::getInstance()->getEventDispatcher();
  Node* scene = Director::getInstance()->getRunningScene();
  for (auto _ : state) {
    // This node has no listener, so the number asked stays the same.
    auto n = Node::create();
    scene->addChild(n);
    d->injectTouchBegan(0, Vec2(10, 10));
    d->injectTouchEnded(0, Vec2(12, 10));
    // Removing it keeps the tree from growing with the iteration count.
    scene->removeChild(n);
  }
  Director::reset();
}
BENCHMARK(BM_TouchGestureWithTreeChange)->Arg(500)->Unit(benchmark::kMicrosecond);
