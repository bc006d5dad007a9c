// The tasks, achievements and statistics screen. For now a plain screen that goes back to the main menu.
#pragma once

#include "shell/BackToMenuLayer.h"

class TaskAchieveLayer : public BackToMenuLayer {
public:
    static engine::Scene* scene() { return sceneWith<TaskAchieveLayer>(); }
    static TaskAchieveLayer* create() { return engine::createObject<TaskAchieveLayer>(); }
    bool init() override { return initWithTitle("Tasks"); }
};
