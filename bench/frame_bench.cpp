// One frame of the engine's update work (no drawing): 500 nodes, 300 running actions, 100 timers.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {

class Ticking : public engine::Node {
public:
    void tick(float dt) { total += dt; }
    float total = 0;
};

// Times whole director frames over a scene that is built once, outside the measured loop.
void BM_UpdateFrame(benchmark::State& state) {
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    // This frame enters the scene, so the nodes below join one that is already running.
    director.mainLoop(1.0f / 60);
    for (int i = 0; i < 500; ++i) {
        auto* node = new Ticking;
        node->autorelease();
        node->setPosition(static_cast<float>(i % 1280), static_cast<float>(i % 720));
        scene->addChild(node, i % 5, i);
        if (i < 300) {
            auto* move = engine::MoveBy::create(1.0f, {10, 0});
            auto* back = engine::MoveBy::create(1.0f, {-10, 0});
            // The two moves cancel out, so each node swings 10 points and back every two seconds
            // and its action never ends.
            node->runAction(engine::RepeatForever::create(engine::Sequence::create({move, back})));
        }
        // The intervals cycle through 0, 0.5, 1 and 1.5 seconds, 25 nodes each.
        if (i < 100) node->schedule(&Ticking::tick, (i % 4) * 0.5f);
    }
    // One untimed frame keeps the first update after the setup out of the figures.
    director.mainLoop(1.0f / 60);
    for (auto _ : state) director.mainLoop(1.0f / 60);
    director.reset();
}
BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
