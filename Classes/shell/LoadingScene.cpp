/*
 * Runs the start-up: a one-second logo, a wait for a usable host folder, then one load step that
 * installs the save documents, lets held rewards through, asks for a remote setting and preloads
 * pictures, sheets and sounds. The queued pictures come back through imageLoaded, which moves the
 * bar; the thirtieth starts the menu music and replaces the scene. Nothing waits for the remote
 * answer. Callbacks that may arrive late hold a weak pointer to alive_ and do nothing once the
 * scene is gone.
 */
#include "shell/LoadingScene.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/MainScene.h"
#include "shell/NodeBuilders.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"
#include "shell/SoundSettings.h"
#include "shell/VisibleRect.h"

#ifndef DOVRAKEL_SETTINGS_URL
// Applies only when the build does not define its own address.
#define DOVRAKEL_SETTINGS_URL "https://settings.invalid/gamesetting/dovrakel/config.txt"
#endif

namespace {

constexpr int kLogoTag = 10;
// The setting is one byte; a longer answer is not the setting.
constexpr std::size_t kSettingsBodyLimit = 1024;

// Held in a function so that the string is built on first use; the reference lets
// setRemoteSettingsUrl replace it, which must happen before YoumiStart reads it.
std::string& settingsUrl() {
    static std::string url = DOVRAKEL_SETTINGS_URL;
    return url;
}

// The 30 pictures loaded off the render thread, in order; after the marked ones the pictures of
// the next entry are also loaded at once.
const char* const kQueuedPictures[] = {"dunker/dovrakel1.png",
                                       "dunker/dovrakel1-poshun.png",
                                       "dunker/dovrakel2.png",
                                       "dunker/dovrakel2-poshun.png",
                                       "dunker/dovrakel4.png",
                                       "dunker/dovrakel4-poshun.png",
                                       "dunker/dovrakel3.png",
                                       "dunker/dovrakel3-poshun.png",
                                       "dunker/dovrakel5.png",
                                       "dunker/dovrakel5-poshun.png",
                                       "dunker/dovrakel6.png",
                                       "dunker/dovrakel6-poshun.png",
                                       "backGround/taskComp.png",
                                       "backGround/GameMainScene/zaB.png",
                                       "backGround/GameMainScene/zaA.png",
                                       "backGround/Scene2/beijing.png",
                                       "backGround/Scene3/beijing.png",
                                       "backGround/Scene3/boguang.png",
                                       "backGround/Scene3/boguang2.png",
                                       "backGround/Scene4/beijing.png",
                                       "backGround/Scene4/beijing2.png",
                                       "backGround/Scene4/beijing3.png",
                                       "backGround/Scene4/beijing4.png",
                                       "backGround/Scene4/chukou.png",
                                       "backGround/Scene4/rukou.png",
                                       "laser/laser9.png",
                                       "laser/laser10.png",
                                       "backGround/Barrier/fire.png",
                                       "backGround/loading/loading2.png",
                                       "prop/star.png"};

struct ImmediateLoad {
    int afterRequest;  // 1-based request number
    std::vector<const char*> pictures;
};
// Each number is the request that completes a group: 16 is the Scene2 picture, 17 to 19 are the
// three of Scene3 and 20 to 25 the six of Scene4. Adding or moving a picture in kQueuedPictures
// shifts these numbers, so both tables must change together.
const ImmediateLoad kImmediateLoads[] = {
    {16, {"backGround/Scene2/beijing.png"}},
    {19,
     {"backGround/Scene3/beijing.png", "backGround/Scene3/boguang.png", "backGround/Scene3/boguang2.png"}},
    {25,
     {"backGround/Scene4/beijing.png", "backGround/Scene4/beijing2.png", "backGround/Scene4/beijing3.png",
      "backGround/Scene4/beijing4.png", "backGround/Scene4/chukou.png", "backGround/Scene4/rukou.png"}}};

// A sheet's frame list and the global pointer through which other code reaches the frames. The
// load step points every handle at the same shared cache, so a frame name used in two sheets would
// clash.
struct Sheet {
    const char* plist;
    engine::SpriteFrameCache** handle;
};
const Sheet kSheets[] = {{"backGround/Barrier/barrier.plist", &Barrierframecache},
                         {"trimming/fish.plist", &Fishframecache},
                         {"prop/coin.plist", &Jbframecache},
                         {"prop/MainS.plist", &Djframecache},
                         {"backGround/MAINBG.plist", &MainSceneframecache}};

const char* const kEffects[] = {kClickSound,
                                "soundfx/03.ogg",
                                "soundfx/04CLjn.ogg",
                                "soundfx/05FHZjn.ogg",
                                "soundfx/06FHjn.ogg",
                                "soundfx/07HJ.ogg",
                                "soundfx/08SW.ogg",
                                "soundfx/11CoinCollision.ogg",
                                "soundfx/12DJcollision.ogg",
                                "soundfx/13YUcollision.ogg",
                                "soundfx/03QTgo.ogg",
                                "soundfx/17JDKM.ogg",
                                "soundfx/22Envirent.ogg",
                                "soundfx/23QTcc.ogg",
                                "soundfx/14yulei.ogg",
                                "soundfx/15jg.ogg",
                                "soundfx/16YuLei.ogg",
                                "soundfx/09DJS.ogg",
                                "soundfx/10revive.ogg",
                                "soundfx/18taskHover.ogg",
                                "soundfx/19gameOverTask.ogg",
                                "soundfx/20taskTH.ogg",
                                "soundfx/21SJjli.ogg"};

}  // namespace

std::string remoteSettingsUrl() {
    return settingsUrl();
}
void setRemoteSettingsUrl(const std::string& url) {
    settingsUrl() = url;
}

engine::Scene* LoadingScene::scene() {
    return sceneWith<LoadingScene>();
}

LoadingScene* LoadingScene::create() {
    return engine::createObject<LoadingScene>();
}

// Puts up only the logo, the background and the empty bar frame. The real work waits for the first
// tick of loadImages, one second later, so the logo is seen before loading starts to hold up the
// render thread.
bool LoadingScene::init() {
    if (!Layer::init()) return false;
    engine::Rect visible = VisibleRect::getVisibleRect();
    float w = visible.size.width, h = visible.size.height;
    engine::TextureCache& textures = engine::TextureCache::instance();

    if (engine::Sprite* logo = engine::Sprite::create("backGround/loading/logo.png")) {
        logo->setPosition(w / 2, h / 2);
        addChild(logo, 3, kLogoTag);
    }
    if (engine::Sprite* background = engine::Sprite::create("backGround/loading/bg.png")) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 0);
    }
    // The sprites hold their textures by now; dropping the cache entries lets the memory go with
    // the sprites.
    textures.removeTextureForKey("backGround/loading/logo.png");
    textures.removeTextureForKey("backGround/loading/bg.png");
    if (engine::Sprite* frame = engine::Sprite::create("backGround/loading/loading1.png")) {
        frame->setAnchorPoint({0, 1});
        frame->setPosition(0.289f * w, 0.243f * h);
        addChild(frame, 1);
    }
    loadedCount = 0;
    requestedCount = 0;
    schedule(&LoadingScene::loadImages, 1.0f);
    return true;
}

// The flag is cleared first, so a callback that fires during the rest of the destruction finds it
// false. Afterwards the shared pointer itself is gone and lock() fails, so no callback reaches a
// dead scene either way.
LoadingScene::~LoadingScene() {
    *alive_ = false;
    // A remote setting that has not arrived yet is never delivered.
    engine::HttpClient::destroyInstance();
    engine::TextureCache::instance().removeTextureForKey("backGround/loading/loading1.png");
    engine::TextureCache::instance().removeTextureForKey("backGround/loading/loading2.png");
}

bool LoadingScene::isFileExist(const std::string& name) {
    return savestore::isFileExist(name);
}

void LoadingScene::saveFileas(const std::string& name) {
    savestore::installDocument(name);
}

void LoadingScene::CopyParToTemp() {
    savestore::mergePermanentIntoSave();
}

// Ticks until the folder is usable, then does its work a single time, guarded by loaded_. The
// documents must be in place before rewards are let through, and all the requests are counted
// before it returns.
void LoadingScene::loadImages(float) {
    // The documents go into the host's folder: wait for a report of one that can be used, keeping
    // the logo up. Rewards wait with them.
    if (!savestore::isUsableFolder(XMLRources)) {
        // Changes the interval from one second to 0, so the next check comes without a further
        // second's wait.
        schedule(&LoadingScene::loadImages, 0);
        return;
    }
    if (loaded_) return;
    loaded_ = true;
    removeChildByTag(kLogoTag, true);
    unschedule(&LoadingScene::loadImages);

    savestore::installAndMergeDocuments();
    // Must follow the install: held rewards are applied inside this call and need both documents.
    markSaveDocumentsReady();

    YoumiStart();
    // Comes before the preload, so that the purge cannot throw out what is queued below.
    engine::Director::instance().purgeCachedData();

    engine::TextureCache& textures = engine::TextureCache::instance();
    std::weak_ptr<bool> alive = alive_;
    int request = 0;
    for (const char* picture : kQueuedPictures) {
        // The raw this is used only after the flag has been checked, because a picture may arrive
        // after the scene was destroyed.
        textures.addImageAsync(picture, [this, alive](engine::Texture2D* texture) {
            if (auto a = alive.lock(); a && *a) imageLoaded(texture);
        });
        ++requestedCount;
        ++request;
        // These loads run on the render thread and do not count towards the bar; only queued
        // requests raise requestedCount.
        for (const ImmediateLoad& load : kImmediateLoads)
            if (load.afterRequest == request)
                for (const char* p : load.pictures) textures.addImage(p);
    }
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (const Sheet& sheet : kSheets) {
        *sheet.handle = &frames;
        frames.addSpriteFramesWithFile(sheet.plist);
    }
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.preloadBackgroundMusic(kMenuMusic);
    for (const char* effect : kEffects) audio.preloadEffect(effect);

    // Without the picture there is no bar, but loading still finishes, because setprocess works
    // out the percentage itself.
    if (engine::Sprite* barSprite = engine::Sprite::create("backGround/loading/loading2.png")) {
        progressBar = engine::ProgressTimer::create(barSprite);
        if (progressBar) {
            progressBar->setType(engine::ProgressTimer::Type::Bar);
            // With the midpoint at the left edge and change along x only, the bar grows from left
            // to right: at 15 of 30 pictures its left half shows. Anchor and position match those
            // of the frame from init, so the two must be moved together.
            progressBar->setMidpoint({0, 0});
            progressBar->setBarChangeRate({1, 0});
            progressBar->setAnchorPoint({0, 1});
            engine::Rect visible = VisibleRect::getVisibleRect();
            progressBar->setPosition(0.289f * visible.size.width, 0.243f * visible.size.height);
            progressBar->setPercentage(0);
            addChild(progressBar, 2);
        }
    }
}

// A null texture counts as well, so a missing picture cannot keep the bar from reaching its end.
void LoadingScene::imageLoaded(engine::Texture2D*) {
    ++loadedCount;
    setprocess(loadedCount);
}

// Turns the count into a percentage, 15 of 30 giving 50, and leaves for the menu when it is full.
// With no requests it returns early, which also avoids a division by zero.
void LoadingScene::setprocess(int loaded) {
    if (requestedCount <= 0) return;
    float percentage = static_cast<float>(static_cast<double>(loaded) * 100.0 / requestedCount);
    if (progressBar) {
        progressBar->setPercentage(percentage);
        percentage = progressBar->percentage();
    }
    // The cast drops the fraction before the comparison. With 30 requests, 29 give 96.67, the
    // difference of -3.33 becomes -3 and the scene stays; 30 give 0 and it leaves.
    if (std::abs(static_cast<int>(percentage - 100)) >= 0.000001 || left_) return;
    left_ = true;  // leaves once, whatever arrives later
    engine::AudioEngine::instance().playBackgroundMusic(kMenuMusic, true);
    engine::Director::instance().replaceScene(MainScene::scene());
}

// Sends the request and returns at once. If the menu takes over before the answer comes, IsYoumi
// keeps the value it had.
void LoadingScene::YoumiStart() {
    auto* request = new engine::HttpRequest();
    request->setUrl(remoteSettingsUrl());
    request->setMaxBodySize(kSettingsBodyLimit);
    std::weak_ptr<bool> alive = alive_;
    request->setResponseCallback(
        [this, alive](engine::HttpClient& client, const engine::HttpResponse& response) {
            if (auto a = alive.lock(); a && *a) onHttpRequestCompleted(client, response);
        });
    engine::HttpClient::instance().send(request);
    // Gives up the reference that came with new; from here on the request belongs to the client.
    request->release();
}

// Three outcomes: no response at all clears IsYoumi, a successful answer with a body sets it to
// one character, and an error status or an empty body leaves it as it was. A body of "x=1" gives
// "1", so the setting has to be the very last byte.
void LoadingScene::onHttpRequestCompleted(engine::HttpClient&, const engine::HttpResponse& response) {
    if (!response.hasResponse()) {
        IsYoumi.clear();
    } else if (response.isSucceed() && !response.body().empty()) {
        // Only a successful answer counts: the last byte of an error page would be a guess.
        IsYoumi = std::string(1, response.body().back());
    }
    std::printf("%s\n", IsYoumi.c_str());
}
