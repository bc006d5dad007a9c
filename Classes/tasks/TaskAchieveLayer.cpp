#include "tasks/TaskAchieveLayer.h"

engine::Scene* TaskAchieveLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (TaskAchieveLayer* layer = TaskAchieveLayer::create()) scene->addChild(layer);
    return scene;
}

TaskAchieveLayer* TaskAchieveLayer::create() { return engine::createObject<TaskAchieveLayer>(); }
