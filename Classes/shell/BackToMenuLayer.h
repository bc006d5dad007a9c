// A screen that returns to the main menu on the back key: the base of the screens that are not
// built yet, so the main menu's buttons lead somewhere and back.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class BackToMenuLayer : public engine::Layer {
public:
    bool initWithTitle(const std::string& title);
    void keyBackClicked() override;

private:
    bool leaving_ = false;
};

/// A new scene holding a new layer of type T (left out when it cannot be built).
template <class T>
engine::Scene* sceneWith() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (T* layer = engine::createObject<T>()) scene->addChild(layer);
    return scene;
}
