// The tasks, achievements and statistics screen. For now a plain screen.
#pragma once

#include "engine/Scene.h"

class TaskAchieveLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static TaskAchieveLayer* create();
    bool init() override { return Layer::init(); }
};
