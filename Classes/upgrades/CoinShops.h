// The coin shop: the player's coin and SMKS balances, Back to the main menu and, when the remote
// setting allows it, the button that opens the host's offer wall. Rewards the host credits are
// announced with the task banner.
#pragma once

#include <memory>

#include "engine/scene/Scene.h"
#include "shell/SaveStore.h"

namespace engine {
class Label;
}
class AppDelegate;

class CoinShops : public engine::Layer {
public:
    /// A new scene holding a new shop (a scene without one when the shop cannot be built).
    static engine::Scene* scene();
    /// A new autoreleased shop; null when it cannot be built.
    static CoinShops* create();
    ~CoinShops() override;

    /// Polls for rewards the host credited and announces them.
    void update(float dt) override;
    /// Builds the screen from the save file; false without the application object.
    bool init() override;
    void keyBackClicked() override;

    /// Back to the main menu, once.
    void menuFHCallback(engine::Ref* sender);
    /// Asks the host to open its offer wall, at every press.
    void menuMoreCallback(engine::Ref* sender);

private:
    /// Reads both balances from the stored save file into the members (kept when it cannot be read).
    void readStoredBalances();
    void showBalances();
    void playClick() const;
    std::string caption(const char* group, const char* name) const;

    bool leaveGuard = false;
    std::unique_ptr<savestore::Document> saveDoc;  ///< the save file as built, read only
    savestore::Element* saveRoot = nullptr;
    int smksBalance = 0;
    int coinBalance = 0;
    AppDelegate* app = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Label* smksLabel = nullptr;
};
