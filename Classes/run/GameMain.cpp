/*
 * Builds and tears down one run of the game. init() leads to initDialog(), which loads the save
 * documents, picks the submarine, creates the walls and world objects and starts the timers.
 * onEnter() then glides the submarine in, and start() ends the intro by joining it to the walls
 * and handing out the scroll speed. The physics world comes from the body registry, while most
 * pointers to nodes are borrowed from the layer's child list. For that reason the destructor
 * follows a strict order: listener, joint, save, children, then the world.
 */
#include "run/GameMain.h"

#include <box2d/box2d.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "hazards/Background.h"
#include "hazards/CCBackGround.h"
#include "hazards/CCFish.h"
#include "hazards/LaserLayer.h"
#include "hazards/SceneMask.h"
#include "run/RunAssembly.h"
#include "run/RunContactListener.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/NodeBuilders.h"
#include "shell/SaveStore.h"
#include "shell/ShipNames.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"
#include "submarine/Hero.h"
#include "submarine/ProsLayer.h"

// Callbacks of the layer's own children capture it unretained: a retained target would keep the
// layer alive through its own children until they are cleaned up.
namespace {

constexpr const char* kEngineLoop = "soundfx/03QTgo.ogg";
constexpr const char* kAmbientLoop = "soundfx/22Envirent.ogg";
constexpr const char* kRunReadySound = "soundfx/17JDKM.ogg";
constexpr const char* kRunStartSound = "soundfx/23QTcc.ogg";
constexpr float kIntroSeconds = 2;
constexpr float kHintFrameSeconds = 0.1f;

// Run layers made so far: a layer clears ISrunding only when no newer one has been made.
unsigned runsMade = 0;

// The sprite frames come from the global sheet when one is set, otherwise from the engine's shared
// cache. It is resolved on each call, so a sheet that is set later is picked up.
engine::SpriteFrameCache& coinSheet() {
    return Jbframecache ? *Jbframecache : engine::SpriteFrameCache::instance();
}

}  // namespace

// ---------------------------------------------------------------- creation and destruction

engine::Scene* GameMain::scene() {
    return sceneWith<GameMain>();
}

GameMain* GameMain::create() {
    return engine::createObject<GameMain>();
}

// Built by hand because assemble_ has to be cleared between the constructor and init(), which
// reads it to choose between the full and the bare layer. If init() fails, the delete runs the
// whole destructor, so ISrunding is cleared again.
GameMain* GameMain::createEmpty() {
    auto* layer = new GameMain();
    layer->assemble_ = false;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The order of the member declarations matters: bodies is declared before world, so it is already
// built when bodies->world() is read. With zero gravity nothing falls by itself, and sinking and
// climbing come from velocities the run sets.
GameMain::GameMain()
    : bodies(BodyRegistry::create(b2Vec2(0, 0))), world(bodies->world()), runNumber_(++runsMade) {
    ISrunding = true;
}

// Example for the run number: run 1 is restarted, so run 2 is constructed and runsMade becomes 2.
// When run 1 is destroyed, 1 differs from 2 and ISrunding stays true for run 2.
GameMain::~GameMain() {
    // A restart builds the next run before this one goes: that run is still in progress.
    if (runNumber_ == runsMade) ISrunding = false;
    if (world) {
        // Detached before any body goes, since Box2D reports the end of a touching contact to its
        // listener when a body is destroyed, and the listener itself is deleted a few lines below.
        world->SetContactListener(nullptr);
        // A body's cleanup takes its joints with it: only a joint whose body is still there is left.
        if (heroJoint && hero && hero->getPhysicsBody()) world->DestroyJoint(heroJoint);
    }
    heroJoint = nullptr;
    contactListener.reset();
    saveFile();  // writes nothing once the run saved before leaving, or without its documents
    removeXML();
    unscheduleUpdate();
    unscheduleAllSelectors();
    stopAllActions();
    // The children go while the world still exists, because their bodies are destroyed in it as
    // they leave.
    removeAllChildrenWithCleanup(true);
    // A world object kept alive elsewhere (a retain) forgets its body here, before the world goes.
    bodies->endWorld();
    // Both pointers are borrowed and point to nothing once the world has ended.
    world = nullptr;
    wallBody = nullptr;
    loops_.stopAll();
}

// The full build returns early because initDialog() opens the documents, enables input, adds a
// coin batch and picks the tasks itself. Running the lines below as well would do all of that
// twice.
bool GameMain::init() {
    if (!Layer::init()) return false;
    app = AppDelegate::shared();
    if (!app) return false;
    if (assemble_) {
        initDialog();
        return true;
    }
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

// ---------------------------------------------------------------- the build

void GameMain::initDialog() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.playBackgroundMusic(kRunMusic, true);
    // With music off the track is still started and then paused, so it is loaded and waiting
    // rather than absent.
    if (!app || !app->musicOn) audio.pauseBackgroundMusic();

    // The documents must be open before the next line, and before addWorldObjects(), as both read
    // the save root. The ship choice must in turn precede addSkillCharge() and the creation of the
    // hero, which use its result.
    loadXML();
    chooseShip(runSaveRoot());

    initPhysices();
    contactListener = std::make_unique<MyContactListener>();
    if (world) world->SetContactListener(contactListener.get());

    addSkillCharge();
    addPauseButton();
    // Has to come before layFirstCoins(): it adds the coin batch node, and without that node no
    // coin is created.
    addWorldObjects();
    addStartHint();
    layFirstCoins();
    addHeadUpDisplay();
    addBubbleTrail();

    distanceAccumulator = 0;
    currentSpace = 0;
    crashed = braking = dying = skillButtonShown = runStarted = false;
    brakeSpeed = 0;

    initPaseData();

    setTouchEnabled(true);
    setKeypadEnabled(true);

    scheduleUpdate();
    schedule(&GameMain::setParticleUpdate);
    schedule(&GameMain::HC);
    schedule(&GameMain::HC2);

    startRunLoops();
}

// The condition tests shipUsed but the icon follows shipChosen. The two differ for submarine 5,
// which borrows the skill of one of 1 to 4 and still shows its own icon.
void GameMain::addSkillCharge() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width;
    const float h = visible.height;
    if (shipUsed != 0) {
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(getWhichNLC(shipChosen))) {
            icon->setAnchorPoint({0, 1});
            icon->setPosition(0.397f * w, 0.968f * h);
            addChild(icon, kRunZ.skillIcon);
            const engine::Rect box = icon->boundingBox();
            // The icon is anchored at its top-left corner, so half its size leads to its centre.
            // For an 80 by 80 icon the bar sits 40 points right of and 40 points below that
            // corner. Without an icon, chargeBarPos keeps the value it had.
            chargeBarPos = {0.397f * w + box.size.width / 2, 0.968f * h - box.size.height / 2};
        }
        addJNLQSprite2(chargeBarPos);
    }
}

void GameMain::addPauseButton() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width;
    const float h = visible.height;
    if (auto* pause = engine::MenuItemImage::create(
            "backGround/GameMainScene/zaA.png", "backGround/GameMainScene/zaB.png",
            [this](engine::Ref* sender) { menuZTCallback(sender); })) {
        pause->setAnchorPoint({0, 1});
        pause->setPosition(0.916f * w, 0.968f * h);
        if (engine::Menu* menu = engine::Menu::create(pause)) {
            // With the menu at the origin, the button's own position counts from the layer's
            // corner.
            menu->setPosition(0, 0);
            addChild(menu, kRunZ.pauseButton, kTagPauseButton);
        }
    }
}

// The order of the addChild calls is part of the behaviour, so a new object has to be inserted
// with care. The raw pointers kept here do not own their nodes; the child list does. The launch
// base gets no member at all and is found by its tag when it is needed.
void GameMain::addWorldObjects() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float h = visible.height;
    const tinyxml2::XMLElement* root = runSaveRoot();
    const std::string bestText =
        ruvoParseData(savestore::text(savestore::child(savestore::child(root, "TotalSingle"), "HighScore"))) +
        "M";
    const std::string bestTitle =
        savestore::text(savestore::child(savestore::child(root, "GAMEMAIN"), "BESTTITLE"));
    // The world objects, in the order the frame's per-frame steps are to run.
    backdrop = CCBackGround::initBackGround(bodies, bestText, bestRunCoins, bestTitle);
    if (backdrop) addChild(backdrop, kRunZ.backdrop, kTagBackdrop);
    obstacleField = new Background(bodies);
    obstacleField->autorelease();
    addChild(obstacleField, kRunZ.obstacleField, kTagObstacleField);
    laserLayer = LaserLayer::initLayer(bodies);
    if (laserLayer) addChild(laserLayer, kRunZ.laserLayer, kTagLaserLayer);
    fishLayer = new CCFish(bodies);
    fishLayer->autorelease();
    addChild(fishLayer, kRunZ.fish, kTagFish);
    propsLayer = new ProsLayer(bodies);
    propsLayer->autorelease();
    addChild(propsLayer, kRunZ.pickups, kTagPickups);
    if (engine::SpriteBatchNode* coins = engine::SpriteBatchNode::create("prop/coin.png"))
        addChild(coins, kCoinBatchZ, kTagCoinBatch);
    hero = new Hero(bodies, shipChosen);
    hero->autorelease();
    // Starts at the left edge, at the same height onEnter() later moves it to, so the intro is a
    // purely horizontal glide.
    hero->setPosition(0, 1.34f * h / 3);
    addChild(hero, kRunZ.hero, kTagHero);
    if (SceneMask* launchBase = SceneMask::initMask()) addChild(launchBase, kRunZ.launchBase, kTagLaunchBase);
}

// Four frames at 0.1 s give a loop of 0.4 s. A frame missing from the sheet is skipped, which
// shortens the loop instead of stopping the hint.
void GameMain::addStartHint() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width;
    const float h = visible.height;
    if (engine::Sprite* hint = engine::Sprite::createWithSpriteFrameName("XNBtn1.png")) {
        std::vector<engine::SpriteFrame*> frames;
        for (int n = 1; n <= 4; ++n)
            if (engine::SpriteFrame* frame =
                    coinSheet().spriteFrameByName("XNBtn" + std::to_string(n) + ".png"))
                frames.push_back(frame);
        if (engine::Animation* animation = engine::Animation::create(frames, kHintFrameSeconds))
            if (engine::Animate* animate = engine::Animate::create(animation))
                hint->runAction(engine::RepeatForever::create(animate));
        hint->setAnchorPoint({0, 1});
        hint->setPosition(0.88f * w, 0.208f * h);
        addChild(hint, kRunZ.hint, kTagHint);
    }
}

// The launch base picture is loaded just to measure it. With a width of 400 the origin is x = 440,
// and the formation begins 280 to 320 points further right, at 720 to 760. If the picture cannot
// be loaded the origin is 0. The coins stand still during the intro, as coinSpeed is 0 until
// start() sets it.
void GameMain::layFirstCoins() {
    float baseWidth = 0;
    if (engine::Sprite* base = engine::Sprite::create("backGround/Scene1/dovrakeljidi.png"))
        baseWidth = base->contentSize().width;
    addNewJbWay(2, 30, engine::Vec2(baseWidth * 1.1f, 0));
}

void GameMain::addHeadUpDisplay() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width;
    const float h = visible.height;
    if (engine::Sprite* coinIcon = engine::Sprite::createWithSpriteFrameName("Mjb.png")) {
        coinIcon->setAnchorPoint({0, 1});
        coinIcon->setPosition(w / 48, 0.907f * h);
        addChild(coinIcon, kRunZ.hud);
    }
    coinLabel = engine::Label::create("0", kGameFont, 32);
    if (coinLabel) {
        coinLabel->setAnchorPoint({0, 1});
        coinLabel->setPosition(1.04f * w / 20, 0.907f * h);
        addChild(coinLabel, kRunZ.hud);
    }
    distanceLabel = engine::Label::create("0M", kGameFont, 40);
    if (distanceLabel) {
        distanceLabel->setAnchorPoint({0, 1});
        distanceLabel->setPosition(1.01f * w / 43, 0.968f * h);
        addChild(distanceLabel, kRunZ.hud);
    }
}

void GameMain::addBubbleTrail() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float h = visible.height;
    engine::Size ship;
    if (engine::Sprite* shipPicture = engine::Sprite::create("dunker/dovrakel1.png"))
        ship = shipPicture->contentSize();
    bubbleTrail = engine::ParticleSystemQuad::create("dunker/paopao.plist");
    if (bubbleTrail) {
        // Free positioning leaves bubbles already emitted where they are while the emitter moves
        // on, which makes the trail.
        bubbleTrail->setPositionType(engine::ParticleSystem::PositionType::Free);
        bubbleTrail->setPosition(1.09f * ship.width / 4, 1.34f * h / 3 - 1.06f * ship.height / 9);
        addChild(bubbleTrail, kRunZ.bubbleTrail, kTagBubbleTrail);
    }
}

void GameMain::startRunLoops() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    const bool effects = app && app->effectsOn;
    // Both loops are started even with effects off and then paused, so that their ids exist for
    // code that pauses or resumes them later.
    engineSoundId = loops_.play(kEngineLoop);
    ambientSoundId = loops_.play(kAmbientLoop);
    audio.pauseEffect(engineSoundId);
    if (!effects) audio.pauseEffect(ambientSoundId);
    if (effects) audio.playEffect(kRunReadySound);
}

// Walks the submarines 0 to 5 and takes the selected one. Submarine 0 ends the search at once;
// among the others a later selected entry overrides an earlier one. If none is selected,
// shipChosen and shipUsed stay as they were.
void GameMain::chooseShip(const tinyxml2::XMLElement* root) {
    skillValue = 0;
    for (int i = 0; i <= 5; ++i) {
        const tinyxml2::XMLElement* ship = savestore::child(root, getWhichShip(i).c_str());
        if (savestore::attributeText(ship, "isSelected") != "true") continue;
        shipChosen = shipUsed = i;
        if (i == 0) break;
        if (i == 5) {
            srand48(static_cast<long>(engine::currentTime()));
            // Submarine 5 has no skill of its own and draws one of 1 to 4: a random 7 gives 7 % 4
            // + 1 = 4. From here on, ship is the drawn submarine's element, so the level and skill
            // value below are that submarine's.
            shipUsed = static_cast<int>(lrand48() % 4) + 1;
            ship = savestore::child(root, getWhichShip(shipUsed).c_str());
        }
        const std::string level = savestore::attributeText(ship, "sefLevel");
        boostDistance = getINT(leadingInt(level));
        // Finds the entry whose id equals the selected level, compared as text. Without a match
        // skillValue stays 0, which means no skill effect.
        for (const tinyxml2::XMLElement* l = ship ? ship->FirstChildElement("level") : nullptr; l;
             l = l->NextSiblingElement("level"))
            if (savestore::attributeText(l, "id") == level) {
                skillValue = leadingInt(ruvoParseData(savestore::text(savestore::child(l, "xGuo"))));
                break;
            }
    }
    // Without a skill there is nothing to charge, so coinsToCharge is left alone.
    if (shipUsed == 0) return;
    const tinyxml2::XMLElement* charge = savestore::child(root, "NLCLevel");
    const std::string level = savestore::attributeText(charge, "sefLevel");
    for (const tinyxml2::XMLElement* l = charge ? charge->FirstChildElement() : nullptr; l;
         l = l->NextSiblingElement())
        if (savestore::attributeText(l, "id") == level) {
            coinsToCharge = leadingInt(ruvoParseData(savestore::text(savestore::child(l, "coin"))));
            break;
        }
}

// The empty entry at index 0 lets the submarine's number index the table directly. Any number
// outside 1 to 5 gives the empty name.
std::string GameMain::getWhichNLC(int ship) {
    static const char* const kIcons[] = {"", "MFY.png", "MHJ.png", "MCL.png", "MFH.png", "MSZ.png"};
    return ship >= 1 && ship < static_cast<int>(std::size(kIcons)) ? kIcons[ship] : "";
}

int GameMain::getINT(int level) {
    return level >= 1 && level <= 5 ? 100 + 100 * level : 100;
}

// ---------------------------------------------------------------- intro and start

void GameMain::onEnter() {
    Layer::onEnter();
    // The bare layer has no hero and must not start the intro.
    if (!assemble_ || !hero) return;
    runStarted = false;
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    // The end of the glide calls start(). On a 960 by 640 screen the target is about (281, 286).
    // Entering the scene again repeats the glide, with runStarted false until it ends.
    hero->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kIntroSeconds,
                                engine::Vec2(1.17f * visible.width / 4, 1.34f * visible.height / 3)),
         engine::CallFuncN::create([this](engine::Node* node) { start(node); })}));
    heroWidth = hero->shipWidth;
    heroHeight = hero->shipHeight;
}

// The joint is made now and not earlier because it fixes the submarine's x where the body stands,
// which must be the end of the glide.
void GameMain::start(engine::Node* node) {
    (void)node;
    if (app && app->effectsOn) engine::AudioEngine::instance().playEffect(kRunStartSound);
    runStarted = true;
    makeHeroJoint();
    // The obstacle field's speed is the reference, or -21 m/s without a field. Every scrolling
    // part gets the same value, so the scenery, fish, pickups and coins move together.
    speed = obstacleField ? obstacleField->getSudu() : -21;
    if (fishLayer) fishLayer->setsudu(speed);
    if (backdrop) backdrop->setsudu(speed);
    if (propsLayer) propsLayer->setsudu(speed);
    setJbsudu(speed);
    // Looked up: the backdrop takes the launch base away once the start base has left.
    if (auto* launchBase = dynamic_cast<SceneMask*>(childByTag(kTagLaunchBase))) launchBase->setsudu(speed);
    // The submarine begins by sinking at 5 m/s, along the axis the joint leaves free.
    if (b2Body* body = hero ? hero->getPhysicsBody() : nullptr) body->SetLinearVelocity(b2Vec2(0, -5));
}

void GameMain::makeHeroJoint() {
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    // Box2D cannot create or destroy joints while the world is stepping, so a call during a step
    // does nothing and any earlier joint stays.
    if (!world || !body || !wallBody || world->IsLocked()) return;
    // The old joint goes first; two joints at different x positions would pull against each other.
    if (heroJoint) world->DestroyJoint(heroJoint);
    heroJoint = nullptr;
    b2PrismaticJointDef def;
    // Just the direction of (0, 5) counts, as Box2D normalises the axis: the submarine slides
    // vertically and can neither drift sideways nor rotate.
    def.Initialize(body, wallBody, body->GetWorldCenter(), b2Vec2(0, 5));
    // Box2D ignores contacts between joined bodies by default. The floor and ceiling are edges of
    // this same wall body, so without this flag the submarine would pass through them.
    def.collideConnected = true;
    heroJoint = world->CreateJoint(&def);
}

void GameMain::setParticleUpdate(float dt) {
    (void)dt;
    // After a crash without a shield the trail is no longer moved.
    if (crashed && !shieldOn) return;
    b2Body* body = hero ? hero->getPhysicsBody() : nullptr;
    if (!bubbleTrail || !body) return;
    const b2Vec2& p = body->GetPosition();
    // Converts metres to points at 32 per metre, then shifts left and down from the body's centre.
    // A body at (10, 8) with a ship 100 by 90 puts the bubbles at about (292.8, 245.4).
    bubbleTrail->setPosition(p.x * 32 - 1.09f * heroWidth / 4, p.y * 32 - 1.06f * heroHeight / 9);
}

// ---------------------------------------------------------------- pause and back key

void GameMain::menuZTCallback(engine::Ref* sender) {
    (void)sender;
    // The button and the back key both end up here, so a second press while the pause layer is
    // open must not save or open a layer again.
    if (paused) return;
    paused = true;
    if (app && app->effectsOn) {
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        audio.pauseEffect(engineSoundId);
        audio.pauseEffect(ambientSoundId);
        audio.playEffect(kClickSound);
    }
    // Saved before the pause layer opens, since that layer is handed the run's documents and
    // counters.
    saveFile();
    engine::Director::instance().pause();
    openPauseLayer();
}

// The sender is not used by the callback, so null is fine here.
void GameMain::keyBackClicked() {
    menuZTCallback(nullptr);
}

void GameMain::removeXNbtn(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- leaving and input

void GameMain::onExit() {
    // The ids are cleared along with the loops, so that no later call acts on a sound that has
    // already stopped.
    loops_.stopAll();
    skillSoundId = engineSoundId = ambientSoundId = 0;
    Layer::onExit();
}

void GameMain::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kRunTouchPriority, true);
}
