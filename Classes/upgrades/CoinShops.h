// The coin shop. For now a plain screen that goes back to the main menu.
#pragma once

#include "shell/BackToMenuLayer.h"

class CoinShops : public BackToMenuLayer {
public:
    static engine::Scene* scene() { return sceneWith<CoinShops>(); }
    static CoinShops* create() { return engine::createObject<CoinShops>(); }
    bool init() override { return initWithTitle("Shop"); }
};
