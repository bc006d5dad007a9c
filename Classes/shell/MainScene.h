// The main menu: best distance and coins, the four screen buttons, quit, the music and effects
// toggles, a rolling tip, and the central area whose touch starts a run.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "shell/SaveStore.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine
class AppDelegate;

class MainScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static MainScene* create();
    MainScene();
    ~MainScene() override;
    bool init() override;

    /// Loads the save file, reads the captions and best values, resets the per-run counters, saves.
    void clearAllData();
    /// The quit dialog was closed: the next back key or quit button may open it again.
    void setHaveClose();
    /// Puts the tip label back at the right edge after each pass.
    void repeatForever(engine::Node* label);

    void menushengjiCallback(engine::Ref* sender);
    void menurenwuCallback(engine::Ref* sender);
    void menugoumaiCallback(engine::Ref* sender);
    void menuAboutCallback(engine::Ref* sender);
    void menuOutCallback(engine::Ref* sender);
    void musicSoundCallback(engine::Ref* sender);
    void menuSoundCallback(engine::Ref* sender);

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void keyBackClicked() override;

    bool isQuitDialogShown() const { return quitDialogShown_; }

private:
    /// Replaces the running scene once: the first of the start area and the buttons wins.
    bool leave(engine::Scene* next);
    void openScreen(engine::Scene* (*makeScene)());
    void click();

    AppDelegate* app_ = nullptr;
    engine::MenuItemImage* effectsToggle_ = nullptr;
    engine::MenuItemImage* musicToggle_ = nullptr;
    std::unique_ptr<savestore::Document> document_;
    savestore::Element* root_ = nullptr;
    bool quitDialogShown_ = false;
    bool leaving_ = false;
    std::string bestDistanceText_;
    std::string bestCoinsText_;
    std::string okText_;
    std::string cancelText_;
    std::string quitMessage_;
};
