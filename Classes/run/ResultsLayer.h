// The results layer laid over the run scene when a run ends: the run's distance and coins, the
// best run as saved, the current tasks with their progress, a new run, the upgrade screen, the
// main menu, and the music and sound toggles.
#pragma once

#include <memory>
#include <string>

#include "shell/ModalDialogLayer.h"
#include "shell/SaveStore.h"

namespace engine {
class MenuItemImage;
class Ref;
class Scene;
}  // namespace engine
class AppDelegate;

class OnceAginLayer : public ModalDialogLayer {
public:
    /// A new autoreleased, empty layer: getCurrentData and initDialog fill it in.
    static OnceAginLayer* initOnceAginLayer();
    OnceAginLayer();
    ~OnceAginLayer() override;

    /// The run's shown distance and coins, as the run scene hands them over.
    void getCurrentData(unsigned runMetres, unsigned runCoins);
    /// Loads its own copy of the save file and builds the content; builds nothing without the
    /// application object.
    void initDialog();
    /// The decoded progress counter of a task type, "" for a type without one.
    std::string TotalData(int taskId) const;

    /// A new run.
    void OnceAginCallback(engine::Ref* sender);
    /// The upgrade screen.
    void SJCallback(engine::Ref* sender);
    /// The main menu.
    void BackCallback(engine::Ref* sender);
    /// Flips the music setting; switched back on, the track plays again from its beginning.
    void MusicCallback(engine::Ref* sender);
    /// Flips the sound-effect setting.
    void SoundCallback(engine::Ref* sender);

private:
    /// Leaves for the scene `makeScene` builds, once: the first of the three buttons wins. The run
    /// below saves before the next scene is built, so that scene reads what the run has.
    void leave(engine::Scene* (*makeScene)());
    /// Adds the three task rows, each a marker and a line; the current tasks fill the first lines.
    void addTaskLines();

    AppDelegate* app = nullptr;
    std::unique_ptr<savestore::Document> saveDoc;
    savestore::Element* saveRoot = nullptr;
    unsigned runMetres = 0;
    unsigned runCoins = 0;
    engine::MenuItemImage* musicItem = nullptr;
    engine::MenuItemImage* soundItem = nullptr;
    bool leaving_ = false;
};
