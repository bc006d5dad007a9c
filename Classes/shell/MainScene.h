// The main menu. For now a plain screen that the loading screen hands over to.
#pragma once

#include "engine/Scene.h"

class MainScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static MainScene* create();
    bool init() override;
    void setHaveClose() {}
};
