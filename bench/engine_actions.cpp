// Stepping many running actions per frame: 10 000 nodes, each with a move
// eased inside a repeating sequence, as effect-heavy screens have.
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

static void BM_StepActions(benchmark::State& state) {
  Director::reset();
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(RepeatForever::create(
        Sequence::create({EaseSineInOut::create(MoveBy::create(0.5f, Vec2(10, 0))), ScaleTo::create(0.25f, 1.2f),
                          FadeTo::create(0.25f, 128), CallFunc::create([] {})})));
  }
  ActionManager* am = Director::getInstance()->getActionManager();
  for (auto _ : state) am->update(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
  Director::reset();
}
BENCHMARK(BM_StepActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting and finishing short actions: the cost of the manager's bookkeeping.
static void BM_RunShortActions(benchmark::State& state) {
  Director::reset();
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  std::vector<RefPtr<Node>> nodes;
  for (int i = 0; i < 10000; ++i) {
    nodes.push_back(Node::create());
    scene->addChild(nodes.back());
  }
  ActionManager* am = Director::getInstance()->getActionManager();
  for (auto _ : state) {
    for (auto& node : nodes) node->runAction(MoveBy::create(1 / 60.f, Vec2(1, 0)));
    am->update(1 / 60.f);  // every action ends in this frame
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  Director::reset();
}
BENCHMARK(BM_RunShortActions)->Unit(benchmark::kMicrosecond);
