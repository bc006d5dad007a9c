#include "run/GameMain.h"

#include <box2d/box2d.h>

#include <iterator>

#include "engine/core/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/MainScene.h"

namespace {
// The skill sound of each ship that has a skill (index 1 to 4).
constexpr const char* kSkillSounds[] = {nullptr, "soundfx/05FHZjn.ogg", "soundfx/07HJ.ogg",
                                        "soundfx/04CLjn.ogg", "soundfx/06FHjn.ogg"};
}  // namespace

engine::Scene* GameMain::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (GameMain* layer = GameMain::create()) scene->addChild(layer, 0);
    return scene;
}

GameMain* GameMain::create() {
    return engine::createObject<GameMain>();
}

GameMain::GameMain() : bodies(BodyRegistry::create(b2Vec2(0, 0))), world(bodies->world()) {
    ISrunding = true;
}

GameMain::~GameMain() {
    ISrunding = false;
    saveFile();  // writes nothing once the run saved before leaving
    removeXML();
    removeAllChildrenWithCleanup(true);
    // A world object kept alive elsewhere (a retain) forgets its body here, before the world goes.
    bodies->endWorld();
    world = nullptr;
}

bool GameMain::init() {
    if (!Layer::init()) return false;
    app = AppDelegate::shared();
    if (!app) return false;
    loadXML();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // Built here, once: entering the scene again must not add a second batch. The default
    // capacity is enough to start with; the batch grows as formations are laid.
    if (engine::SpriteBatchNode* coins = engine::SpriteBatchNode::create("prop/coin.png"))
        addChild(coins, kCoinBatchZ, kTagCoinBatch);
    initPaseData();
    return true;
}

void GameMain::DoubleClicked() {
    if (chargeCount < coinsToCharge) return;
    chargeCount = 0;
    // A second use must not leave the first loop playing with nobody to stop it.
    loops_.stop(skillSoundId);
    skillSoundId = 0;
    if (skillValue == 0) return;
    if (app && app->effectsOn && shipUsed >= 1 && shipUsed < static_cast<int>(std::size(kSkillSounds)))
        skillSoundId = loops_.play(kSkillSounds[shipUsed]);
}

void GameMain::onExit() {
    loops_.stopAll();
    skillSoundId = 0;
    Layer::onExit();
}

void GameMain::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kRunTouchPriority, true);
}

bool GameMain::touchBegan(engine::Touch* touch) {
    (void)touch;
    if (crashed) return false;
    fingerDown = true;
    return true;
}

void GameMain::touchEnded(engine::Touch* touch) {
    (void)touch;
    fingerDown = false;
}

void GameMain::touchCancelled(engine::Touch* touch) {
    touchEnded(touch);
}

void GameMain::keyBackClicked() {
    if (leaving_) return;
    leaving_ = true;
    saveBeforeLeaving();
    engine::Director::instance().replaceScene(MainScene::scene());
}
