// The about screen: the credits captions of the save file and the version the host reports.
// The back button and the back key return to the main menu.
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "shell/SaveStore.h"

namespace engine {
class Label;
}
class AppDelegate;

class CCAbout : public engine::Layer {
public:
    /// A new scene holding a new about screen.
    static engine::Scene* scene();
    /// A new autoreleased about screen; null when it cannot be built.
    static CCAbout* create();
    /// Builds the screen and asks the host for its version; false without an application object.
    bool init() override;

    /// Back to the main menu, once.
    void menuBackCallback(engine::Ref* sender);
    void keyBackClicked() override;
    /// Appends the host's version to the version line on the first frame.
    void update(float dt) override;

private:
    /// A caption label anchored at its top left.
    void addLine(const std::string& text, float x, float y);

    AppDelegate* app = nullptr;
    savestore::Document document;  ///< the save file, read only
    savestore::Element* root = nullptr;
    bool leaveGuard = false;
    std::string versionText;
    engine::Label* versionLabel = nullptr;
    bool versionShown = false;
};
