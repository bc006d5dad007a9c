// The upgrade screen. For now a plain screen that goes back to the main menu.
#pragma once

#include "shell/BackToMenuLayer.h"

class UpLevel : public BackToMenuLayer {
public:
    static engine::Scene* scene() { return sceneWith<UpLevel>(); }
    static UpLevel* create() { return engine::createObject<UpLevel>(); }
    bool init() override { return initWithTitle("Upgrades"); }
};
